#pragma once
// What a responder that takes typing implements (text fields, text views): the hosts and the
// test driver hand the first responder of the key window the text typed, key by key or as an
// input method commits it, the backspace key and the keys that move the caret.

#include <string_view>

namespace qvs {

// The arrow keys and Home and End.
enum class CaretMove { Backward, Forward, ToStart, ToEnd };

class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    // Text an input method is still composing (shown underlined); empty when it ends.
    virtual void setMarkedText(std::string_view text) {}
    // Inputs that keep no caret of their own ignore the caret keys.
    virtual void moveCaret(CaretMove move) {}
};

}  // namespace qvs
