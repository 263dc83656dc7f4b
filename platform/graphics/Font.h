#pragma once
// A font as the screens ask for it: the system font at a size, bold or italic, or a named
// face ("Helvetica-Bold", "STHeitiSC-Light") that falls back to the system font when the
// machine has no such family. The system font is Noto Sans CJK, which covers Chinese and Latin.
// Sizes are in points.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/BoundedNumber.h"

namespace qvs {

class Font {
public:
    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);
    // A face by name: a family, or a PostScript-style "Family-Style" name whose style part
    // (Bold, Italic, Oblique, BoldItalic, Medium, Light...) sets bold and italic.
    static Font named(std::string_view name, double size);
    // The same, but nothing when the machine has no such family (markup that names a face
    // uses this and keeps its font otherwise).
    static std::optional<Font> installed(std::string_view name, double size);

    static const std::string& systemFamily();
    // Whether the machine has a font family of this name (case ignored).
    static bool hasFamily(std::string_view family);

    Font() : Font(systemFamily(), 14, false, false) {}

    const std::string& family() const { return *family_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    Font withSize(double size) const { return Font(*family_, size, bold_, italic_); }
    Font withTraits(bool bold, bool italic) const { return Font(*family_, size_, bold, italic); }

    // Metrics in points; the descender is negative, as on the phone.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    // A text form for keys and logs, e.g. "Noto Sans CJK SC Bold 15".
    std::string description() const;

    friend bool operator==(const Font& a, const Font& b) {
        return (a.family_ == b.family_ || *a.family_ == *b.family_) && a.size_ == b.size_ && a.bold_ == b.bold_ &&
               a.italic_ == b.italic_;
    }

private:
    // `family` is the system family or an installed family's name as the machine lists it, both
    // of which live as long as the program: fonts are copied with every text run, and sharing
    // the name keeps those copies free of allocations.
    Font(const std::string& family, double size, bool bold, bool italic)
        : family_(&family), size_(saneSize(size)), bold_(bold), italic_(italic) {}
    // Sizes from 0 to 1000 points (markup from other users may ask for anything): larger text
    // overflows the layout's fixed-point units, and no screen could show it.
    static double saneSize(double size) { return boundedNumber(size, 0, 1000); }

    const std::string* family_;
    double size_;
    bool bold_;
    bool italic_;
};

}  // namespace qvs
