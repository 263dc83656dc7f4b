/*
 * Remembers the text, day and time of one send, so that an entry read later from a list can be
 * matched against them. Call sending first: the matching methods compare with what it stored.
 */
#include "UI/diary/QVSLostPublish.h"

#include "basicframework/DateExtension.h"
#include "business/frame/QVSBasicBiz.h"

void QVSLostPublish::sending(std::string content, std::optional<long long> date) {
    content_ = std::move(content);
    date_ = date;
    sentAt_ = static_cast<long long>(DateExtension::timeStamp());
}

void QVSLostPublish::failed(long code, const QVSNetworkError* error) {
    unknown_ = QVSBasicBiz::writeMayHaveLanded(code, error);
}

bool QVSLostPublish::isIt(const std::optional<std::string>& content, std::optional<long> created) const {
    if (!content || *content != content_ || !created) return false;
    // Servers date a record by its day, or stamp what they store when it arrives.
    return (date_ && *created == *date_) || !predates(created);
}

bool QVSLostPublish::predates(std::optional<long> created) const {
    // Sent at 10000, an entry created at 9400 may still be the one; 9399 is too old.
    return created && *created < sentAt_ - kClockSkewSeconds;
}
