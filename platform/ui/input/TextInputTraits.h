#pragma once
// What a text input asks of the keyboard: its layout and the label of its return key (the
// phone's values). The keyboard stand-in only records them.

namespace qvs {

enum class KeyboardType {
    Default = 0, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress,
    DecimalPad, Twitter, WebSearch
};
enum class ReturnKeyType { Default = 0, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class AutocapitalizationType { None = 0, Words, Sentences, AllCharacters };
enum class AutocorrectionType { Default = 0, No, Yes };

struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::Sentences;
    AutocorrectionType autocorrectionType = AutocorrectionType::Default;
    bool enablesReturnKeyAutomatically = false;
    bool secureTextEntry = false;
};

}  // namespace qvs
