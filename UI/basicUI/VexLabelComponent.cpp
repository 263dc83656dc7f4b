/*
 * Builds the spans that the markup parser collects and the label reads back. A span made from a
 * string starts at position 0 until its maker sets one, while a span made from a tag knows its
 * position but has no text until the parser fills it in. The fields stay open to change, so the
 * queries work from their current values.
 */
#include "UI/basicUI/VexLabelComponent.h"

#include "platform/foundation/Utf16.h"

VexLabelComponent::VexLabelComponent(std::optional<std::string> text, std::string tag, Attributes attributes)
    : text(std::move(text)), tagLabel(std::move(tag)), attributes(std::move(attributes)) {}

VexLabelComponent::VexLabelComponent(std::string tag, int position, Attributes attributes)
    : tagLabel(std::move(tag)), attributes(std::move(attributes)), position(position) {}

std::shared_ptr<VexLabelComponent> VexLabelComponent::componentWithString(std::optional<std::string> text,
                                                                          std::string tag, Attributes attributes) {
    return std::make_shared<VexLabelComponent>(std::move(text), std::move(tag), std::move(attributes));
}

std::shared_ptr<VexLabelComponent> VexLabelComponent::componentWithTag(std::string tag, int position,
                                                                       Attributes attributes) {
    return std::make_shared<VexLabelComponent>(std::move(tag), position, std::move(attributes));
}

int VexLabelComponent::textLength() const {
    return text ? static_cast<int>(qvs::utf16::length(*text)) : 0;
}

std::optional<std::string> VexLabelComponent::attribute(const std::string& name) const {
    // Names match exactly, case included. An attribute written with an empty value comes back as
    // an empty string, not as nothing.
    auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

std::string VexLabelComponent::description() const {
    // A tag "u" at 4 without text or attributes gives "text: (null), position: 4, tag: u".
    std::string out = "text: " + text.value_or("(null)") + ", position: " + std::to_string(position);
    if (!tagLabel.empty()) out += ", tag: " + tagLabel;
    if (!attributes.empty()) {
        out += ", attributes: {";
        for (const auto& [name, value] : attributes) out += " " + name + " = " + value + ";";
        out += " }";
    }
    return out;
}
