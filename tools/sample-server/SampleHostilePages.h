#pragma once
// The hostile mode's web pages: the agreement and the privacy policy come back as pages whose
// style costs a layout engine that matches selectors by backtracking minutes of work, or whose
// elements make it build tens of thousands of boxes. The agreement is, in turn, 100,000 inline
// tables of a word (900 KB, three boxes apiece) and a text under 48 nested divs with descendant
// rules ("span div div … div") of 8 and 24 compounds that no element matches; the privacy
// policy is 4,000 paragraphs under 47,000 class rules (under 1 MB).

#include <string>

namespace qvs::sample {

struct SampleHostilePages {
    // 48 nested divs around `text`, under one descendant rule per count of compounds.
    static std::string deepSelectors(const std::string& text);
    // `rules` class rules over `paragraphs` paragraphs, each of a class of its own.
    static std::string classRules(int rules = 47000, int paragraphs = 4000);
    // `count` inline tables of one word each, between spaces.
    static std::string inlineTables(int count = 100000);
    // The agreement's shapes in turn, the inline tables first (`text` under the nested divs).
    static std::string agreement(const std::string& text);
};

}  // namespace qvs::sample
