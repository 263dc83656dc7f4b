#pragma once
// What a rich label tells its owner about touches: a tapped link with its address as written and
// its type (5 a user link, 0 any other), a long press, and a tap on text outside every link.

#include <string>

class VexRichLabel;

class VexEmojiLabelDelegate {
public:
    virtual ~VexEmojiLabelDelegate() = default;
    virtual void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) = 0;
    virtual void vexEmojiLabelLongPress(VexRichLabel& label) = 0;
    virtual void vexEmojiLabelDidClick(VexRichLabel& label) = 0;
};
