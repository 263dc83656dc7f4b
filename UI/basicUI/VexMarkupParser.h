#pragma once
// The markup parse behind VexRichLabel::extractTextStyle, in one pass: the text before the tag
// being read is final, the text after it is the source not yet read, so each unit is read,
// moved and written a bounded number of times whatever the markup. Positions count UTF-16
// units, as the label styles do. Markup comes from other users: tags open beyond
// kMaxOpenTags (and the end tags that match them) are read as the text they are.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/VexLabelComponentsStructure.h"

class VexMarkupParser {
public:
    // Deeper than any real post nests, shallow enough that the spans of open tags stay small.
    static constexpr std::size_t kMaxOpenTags = 64;

    explicit VexMarkupParser(const std::string& markup);
    std::shared_ptr<VexLabelComponentsStructure> parse();
    // The units the parse read, moved or wrote: its cost, in proportion to the markup's length.
    std::size_t steps() const { return steps_; }

private:
    std::size_t plainSize() const { return head_.size() + tail_.size(); }
    char16_t plainAt(std::size_t i) const;
    std::u16string takeFront(std::size_t count);
    void pushFront(const std::u16string& text);
    void moveToHead(std::size_t count);
    void joinTail();
    std::size_t findInTail(const std::u16string& needle);
    std::u16string decode(const std::u16string& text, std::size_t* replaced = nullptr);
    std::u16string scanUpTo(char16_t stop);
    void closeAt(VexLabelComponent& component, std::size_t to);
    std::string startTagLabel(std::u16string& body, bool& selfClosing);
    std::shared_ptr<VexLabelComponent> startTag(const std::u16string& body, std::string label, bool selfClosing,
                                                std::size_t position);
    void endTag(const std::string& name);

    const std::u16string source_;
    std::size_t at_ = 0;
    // The plain text: head_ is final, tail_ holds the rest back to front so that its front is cheap.
    std::u16string head_;
    std::u16string tail_;
    std::vector<std::shared_ptr<VexLabelComponent>> open_;
    // Closed components and the units of the plain text they span, given their text at the
    // end from the one conversion of the whole plain text (nested spans overlap).
    struct Span {
        VexLabelComponent* component;
        std::size_t from, to;
    };
    std::vector<Span> closed_;
    // Names of the start tags read as text, innermost last, a name repeated in a row kept once
    // with its count: another user's thousands of "<b>" hold one entry.
    struct TextTags {
        std::string name;
        std::size_t count;
    };
    std::vector<TextTags> textTags_;
    // The search's table of borders, kept from tag to tag.
    std::vector<std::size_t> border_;
    std::size_t steps_ = 0;
};
