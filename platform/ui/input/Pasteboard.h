#pragma once
// The general pasteboard: one item at a time, text or a picture, with a change count that
// grows with every write. Thread-safe; it lives as long as the process (no system clipboard).

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace qvs {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    std::optional<std::string> string() const;
    void setString(std::string text);
    std::vector<std::string> strings() const;
    void setStrings(std::vector<std::string> texts);
    bool hasStrings() const;
    ImagePtr image() const;
    void setImage(ImagePtr image);
    long changeCount() const;

    void resetForTesting();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> strings_;
    ImagePtr image_;
    long changeCount_ = 0;
};

}  // namespace qvs
