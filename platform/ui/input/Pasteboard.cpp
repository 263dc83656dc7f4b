/*
 * Holds the shared pasteboard content, with every access to the members under mutex_. Each write
 * replaces text with a picture or the reverse and raises the change count in the same locked step,
 * so readers never see half a write.
 */
#include "platform/ui/input/Pasteboard.h"

namespace qvs {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

// Takes no lock itself: setStrings() locks mutex_, which cannot be locked twice by one thread.
void Pasteboard::setString(std::string text) { setStrings({std::move(text)}); }

std::vector<std::string> Pasteboard::strings() const {
    std::lock_guard lock(mutex_);
    return strings_;
}

void Pasteboard::setStrings(std::vector<std::string> texts) {
    std::lock_guard lock(mutex_);
    strings_ = std::move(texts);
    image_.reset();
    ++changeCount_;
}

bool Pasteboard::hasStrings() const {
    // A list holding one empty string still counts as having strings.
    std::lock_guard lock(mutex_);
    return !strings_.empty();
}

ImagePtr Pasteboard::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void Pasteboard::setImage(ImagePtr image) {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    strings_.clear();
    ++changeCount_;
}

long Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void Pasteboard::resetForTesting() {
    std::lock_guard lock(mutex_);
    strings_.clear();
    image_.reset();
    changeCount_ = 0;
}

}  // namespace qvs
