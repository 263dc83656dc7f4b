#pragma once
// One span of a rich-label text: a tagged span, a picture or a run of untagged text. Positions
// count UTF-16 units of the plain text the markup leaves.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qvs {
class Image;
}

class VexLabelComponent {
public:
    using Attributes = std::map<std::string, std::string>;

    VexLabelComponent() = default;
    VexLabelComponent(std::optional<std::string> text, std::string tag, Attributes attributes);
    VexLabelComponent(std::string tag, int position, Attributes attributes);

    static std::shared_ptr<VexLabelComponent> componentWithString(std::optional<std::string> text, std::string tag,
                                                                  Attributes attributes);
    static std::shared_ptr<VexLabelComponent> componentWithTag(std::string tag, int position, Attributes attributes);

    // Absent until the end tag is read (and for a self-closing tag other than a picture).
    std::optional<std::string> text;
    std::string tagLabel;
    Attributes attributes;
    int position = 0;
    int componentIndex = 0;
    bool isClosure = false;
    std::shared_ptr<const qvs::Image> img;

    // UTF-16 length of `text` (0 when absent).
    int textLength() const;
    // The attribute's value, or nothing.
    std::optional<std::string> attribute(const std::string& name) const;
    std::string description() const;
};
