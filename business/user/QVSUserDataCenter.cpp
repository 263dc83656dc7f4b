#include "business/user/QVSUserDataCenter.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/NotificationCenter.h"

using nlohmann::json;
using QVSReplyValue::isBlank;

namespace {

// The archive names the class of its root object, the way a keyed archive does.
constexpr char kClassKey[] = "$class";
constexpr char kUserClass[] = "QVSUserInfoBean";
// It holds the login phone number: private to the app.
constexpr mode_t kArchiveMode = 0600;

bool writeArchive(const QVSUserInfoBean& user)
{
    json archive = user.encodeWithCoder();
    archive[kClassKey] = kUserClass;
    return qvs::writeFileAtomically(QVSUserDataCenter::archivePath(), archive.dump(), kArchiveMode);
}

// The archived user; nothing when the file cannot be read or holds no user.
std::shared_ptr<QVSUserInfoBean> readArchive()
{
    auto bytes = qvs::readWholeFile(QVSUserDataCenter::archivePath());
    if (!bytes)
        return nullptr;
    json archive = qvs::parseJson(*bytes);
    if (!archive.is_object() || qvs::JsonField::string(&archive, kClassKey) != kUserClass)
        return nullptr;
    auto user = std::make_shared<QVSUserInfoBean>();
    user->initWithCoder(archive);
    return user;
}

}  // namespace

QVSUserDataCenter& QVSUserDataCenter::shareInstance()
{
    static QVSUserDataCenter* center = new QVSUserDataCenter;
    return *center;
}

std::string QVSUserDataCenter::archivePath() { return QVSSandbox::docPath() + "/UserInfoBean.txt"; }

std::shared_ptr<QVSUserInfoBean> QVSUserDataCenter::getCurrentUser()
{
    if (currentUserInfo)
        return currentUserInfo;
    if (!QVSSandbox::isFileExist(archivePath()))
        return nullptr;
    currentUserInfo = readArchive();
    if (isNeedFillProfile(currentUserInfo.get()))
        removeCurrentUser();
    return currentUserInfo;
}

bool QVSUserDataCenter::storeUserInfo(std::shared_ptr<QVSUserInfoBean> user)
{
    if (!user || isNeedFillProfile(user.get()))
        return false;
    // The user in memory only: loading the archive here could delete what stands in its place.
    const auto before = currentUserInfo;
    const bool anotherAccount = !before || before->userid != user->userid;
    // Written first, so that a failed write refuses the user and leaves the old file whole.
    if (!writeArchive(*user))
        return false;
    currentUserInfo = std::move(user);
    std::function<void()> announce;
    if (anotherAccount)
        announce = [] { qvs::NotificationCenter::defaultCenter().post(QVSUSERCHANGENOTIFICATION); };
    // Rows built before her liked ids are in would miss her hearts: the screens hear of her
    // once the ids have come. Rows of an account still signed in go at once.
    QVSMyLikeHandler::defaultHandler().updateMyLike(announce);
    QVSGetMessageCountHandler::shareInstance().getUserMessageCount();
    if (before && anotherAccount)
        announce();
    return true;
}

void QVSUserDataCenter::refreshUserInfo(std::shared_ptr<QVSUserInfoBean> user) { storeUserInfo(std::move(user)); }

bool QVSUserDataCenter::isNeedFillProfile(const QVSUserInfoBean* user)
{
    if (!user)
        return true;
    if (isBlank(user->headUrl) || isBlank(user->nickname))
        return true;
    if (user->age.value_or(0) == 0)
        return true;
    return isBlank(user->fromCity) || isBlank(user->fromProvince);
}

void QVSUserDataCenter::removeCurrentUser()
{
    QVSSandbox::deleteFile(archivePath());
    currentUserInfo.reset();
}

bool QVSUserDataCenter::serilizedCurrentUserinfo()
{
    return currentUserInfo && writeArchive(*currentUserInfo);
}

void QVSUserDataCenter::verifyCurrentUserInfo(QVSUserInfoBean& user)
{
    for (auto* number : {&user.age, &user.shapeNum, &user.approve, &user.level, &user.money, &user.type,
                         &user.userid, &user.status, &user.loginCode, &user.loginTime}) {
        if (!*number)
            *number = 0;
    }
    if (!user.sex)
        user.sex = 1;
    if (!user.isFirst)
        user.isFirst = 1;
    if (!user.source)
        user.source = QVSUserInfoBean::kDefaultSource;
    for (auto* text : {&user.fromCity, &user.fromProvince, &user.headUrl, &user.nickname, &user.openid}) {
        if (!*text)
            *text = "";
    }
    for (auto* text : {&user.shape, &user.levelString}) {
        if (!*text)
            *text = "     ";
    }
}
