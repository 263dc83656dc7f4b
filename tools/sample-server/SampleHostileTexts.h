#pragma once
// The hostile mode's markup shapes: texts that cost a client far more to style and lay out than
// they show. "indents": thousands of paragraphs `<p indent=X>术</p>`, X past any bound or no
// number; "attributes": every attribute the markup reads, past its bound or no number; "fonts":
// each character in a font of its own (sizes 1 to 48, spacing -48 to 48, faces in turn);
// "long-words": lines of one 12,000-letter word at size 48; "clusters": grapheme clusters
// thousands of marks long, joiner chains and direction overrides; "deep-tags": tags 64 deep, each
// at the largest size and spacing, then a thousand more; "new-fonts": each character in a font
// no text asked for before, every text of every reply starting where the last left off
// (fractional sizes, faces no machine has, installed faces, bold and italic). The mixed hostile
// mode hands the first six out among its other texts; one shape alone makes every shown text of
// every reply that shape. Two shapes are plain text as long as a reply holds: "megabyte" makes
// every string a screen shows (texts, names, titles, places, item names) 1 MB, and
// "megabyte-item-names" the item names alone.

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs::sample {

class SampleHostileTexts {
public:
    // A shape's text in the mixed mode, among the other kinds: some twenty lines of a floor in each,
    // which every reply spreads over many texts. One shape alone makes each text kWholeBytes.
    static constexpr std::size_t kMixedBytes = 8 * 1024;
    // A shape's whole text: a little past the most of one markup a client parses (80 KB), so that
    // its cut is met too.
    static constexpr std::size_t kWholeBytes = 96 * 1024;
    // Every shown text of one reply together under one shape: under the app's 8 MB bound on a
    // reply with room for the rest of it, each text its share, at most its shape's whole length
    // (kWholeBytes, or 999 lines of 12,000 letters).
    static constexpr std::size_t kReplyTextBytes = 7'000'000;
    static constexpr std::size_t kLongestBytes = 999 * 12001 + 16;
    // A string of the megabyte shapes.
    static constexpr std::size_t kMegabyte = std::size_t(1) << 20;
    // The pieces a text of "new-fonts" starts after the last text's start: more fonts than one
    // label's markup may take, so that every label meets fonts no label met before.
    static constexpr std::size_t kNewFontsPerText = 16;

    // The shapes' names: those the mixed mode hands out, in its order, then the others.
    static const std::vector<std::string>& shapes();
    static const std::vector<std::string>& mixedShapes();
    static bool isShape(const std::string& shape);
    // The shape's text, whole pieces of it from piece `first` up to about `bytes` (one piece at
    // least).
    static std::string text(const std::string& shape, std::size_t bytes, std::size_t first = 0);
    // The most of the shape one text holds.
    static std::size_t wholeBytes(const std::string& shape);
    // Whether a member of this name is one the shape rewrites.
    static bool rewrites(const std::string& shape, const std::string& key);
    // Every string the shape rewrites in the value made the shape, each as long as its share of
    // kReplyTextBytes; the texts of "new-fonts" each from where the last text of any reply began,
    // kNewFontsPerText pieces on.
    static void rewrite(nlohmann::json& value, const std::string& shape);
};

}  // namespace qvs::sample
