// What a bean keeps of a reply's texts: the short ones (names, titles, places, jobs, times) up to
// what the screens show of them, the long ones (posts, comments, introductions) up to what a rich
// text's parse reads, cut between characters and ended with an ellipsis; honest texts as they are.

#include "business/user/QVSReplyValue.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSPicBean.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSDiaryGroup.h"
#include "business/diary/QVSDiaryRecord.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/home/QVSMainPageBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"

using nlohmann::json;
using QVSReplyValue::TextLength;

namespace {

// The array ends with a NUL, so the tests use sizeof - 1, the three bytes of the character in
// UTF-8.
constexpr char kEllipsis[] = "\u2026";

// Another user's text longer than any bound: Chinese, an emoji of two units, Latin and a space in
// turn.
const std::string& overlong()
{
    // Built once, on first use. Each turn of the phrase adds 24 bytes of UTF-8, or 12 UTF-16
    // units, until the text is at least 4096 bytes past the long bound. It has no quote or
    // backslash, so it can be put into JSON source as it is.
    static const std::string text = [] {
        std::string out;
        while (out.size() < qvs::limits::kMaxParsedMarkupBytes + 4096) out += "很长的名字😀Name ";
        return out;
    }();
    return text;
}

// Checks `kept` is what a text of that length keeps of `whole`.
void expectKept(const std::string& kept, const std::string& whole, TextLength length)
{
    // Without this check a text shorter than the ellipsis would make the unsigned subtraction
    // below wrap round. The ASSERT leaves only this helper, not the calling test.
    ASSERT_GE(kept.size(), sizeof kEllipsis - 1);
    EXPECT_EQ(kept.substr(kept.size() - (sizeof kEllipsis - 1)), kEllipsis);
    const std::string start = kept.substr(0, kept.size() - (sizeof kEllipsis - 1));
    EXPECT_EQ(whole.compare(0, start.size(), start), 0) << "not a start of the text";
    // Cut between characters: the start is valid UTF-8 that ends before an emoji, not inside it.
    EXPECT_EQ(qvs::utf16::toUtf8(qvs::utf16::fromUtf8(start)), start);
    // Short texts are measured in UTF-16 units and long ones in UTF-8 bytes, in both cases without
    // the ellipsis. The lower limits show that no more is cut than needed: the widest character in
    // overlong() takes 2 units or 4 bytes, so a cut before an emoji that straddles the short bound
    // keeps one unit less than the bound.
    if (length == TextLength::Short) {
        EXPECT_LE(qvs::utf16::length(start), qvs::limits::kMaxShortTextUnits);
        EXPECT_GT(qvs::utf16::length(start), qvs::limits::kMaxShortTextUnits - 4);
    } else {
        EXPECT_LE(start.size(), qvs::limits::kMaxParsedMarkupBytes);
        EXPECT_GT(start.size(), qvs::limits::kMaxParsedMarkupBytes - 16);
    }
}

}  // namespace

TEST(QVSReplyValue, KeptTextsEndBetweenCharacters)
{
    // The bound counts UTF-16 units, so the cases are built from it and stay at the edge if the
    // limit changes.
    const std::size_t bound = qvs::limits::kMaxShortTextUnits;
    struct Case {
        std::string text;
        std::string kept;
    };
    const std::string letters(bound, 'a');
    // A text of exactly the bound stays whole, and one letter more brings the cut, with the
    // ellipsis added on top of the bound. The emoji after bound - 1 letters would need units up to
    // bound + 1, so it is dropped. The "e" would fit alone, but its mark would not, so both go.
    // The joined emoji takes 8 units (three of 2 and two joiners); its first emoji and joiner
    // would just fill the 3 units left, yet the whole group is dropped.
    const Case cases[] = {
        {"王医生", "王医生"},
        {"", ""},
        {letters, letters},
        {letters + "b", letters + kEllipsis},
        // The emoji across the bound goes whole.
        {std::string(bound - 1, 'a') + "😀", std::string(bound - 1, 'a') + kEllipsis},
        // So does a letter with its mark, and an emoji joined of several.
        {std::string(bound - 1, 'a') + "e\u0301", std::string(bound - 1, 'a') + kEllipsis},
        {std::string(bound - 3, 'a') + "👩\u200D👩\u200D👧", std::string(bound - 3, 'a') + kEllipsis},
    };
    for (const auto& c : cases) EXPECT_EQ(QVSReplyValue::keptText(c.text, TextLength::Short), c.kept);

    // The same text goes through both lengths, so the result must follow the length passed in and
    // not the text itself.
    expectKept(QVSReplyValue::keptText(overlong(), TextLength::Short), overlong(), TextLength::Short);
    expectKept(QVSReplyValue::keptText(overlong(), TextLength::Long), overlong(), TextLength::Long);
    // One byte per letter makes this exactly the long bound, which still counts as fitting: no cut
    // and no ellipsis.
    const std::string honestPost(qvs::limits::kMaxParsedMarkupBytes, 'a');
    EXPECT_EQ(QVSReplyValue::keptText(honestPost, TextLength::Long), honestPost);

    // A number read as a text is kept as it is.
    const json reply = {{"title", 12}, {"name", overlong()}};
    // The number 12 comes back as the text "12". A missing key gives an empty optional from
    // shownText(), while nonEmptyText() gives back its last argument, here two spaces, unchanged.
    EXPECT_EQ(QVSReplyValue::shownText(&reply, "title", TextLength::Short), "12");
    EXPECT_FALSE(QVSReplyValue::shownText(&reply, "missing", TextLength::Short));
    EXPECT_EQ(QVSReplyValue::nonEmptyText(&reply, "missing", TextLength::Short, "  "), "  ");
    // The key is present here, so the fallback plays no part and the value is cut like any other
    // short text.
    expectKept(QVSReplyValue::nonEmptyText(&reply, "name", TextLength::Short, "  "), overlong(), TextLength::Short);
}

// Every bean that reads a shown text from a reply keeps what the screens show of another user's
// overlong one, and an honest text whole.
TEST(QVSReplyValue, EveryBeanKeepsWhatTheScreensShowOfAText)
{
    // Each row gives a reply with one "$" and a function that builds a bean from it and returns
    // the one field that should hold the text. A new bean field read from a reply needs a row of
    // its own here to be covered.
    struct Case {
        const char* name;
        // The reply, "$" standing for the text.
        const char* reply;
        // Tells expectKept() which bound applies, so a field read with the wrong length fails its
        // row.
        TextLength length;
        std::function<std::string(const json*)> kept;
    };
    auto text = [](const std::optional<std::string>& field) { return field.value_or("<none>"); };
    // What surrounds the "$" is what the bean needs to reach the field. For QVSPersonInfoBean,
    // type 1 goes with "user", 2 with "hospital" and 3 with "doctor".
    const std::vector<Case> cases = {
        {"nickname", R"({"nickname": "$"})", TextLength::Short,
         [&](const json* j) { return text(QVSUserInfoBean(j).nickname); }},
        {"city", R"({"city": "$"})", TextLength::Short, [&](const json* j) { return text(QVSUserInfoBean(j).fromCity); }},
        {"province", R"({"province": "$"})", TextLength::Short,
         [&](const json* j) { return text(QVSUserInfoBean(j).fromProvince); }},
        {"post title", R"({"title": "$"})", TextLength::Short, [&](const json* j) { return text(QVSDiscussBean(j).title); }},
        {"post tags", R"({"mark": "$"})", TextLength::Short, [&](const json* j) { return text(QVSDiscussBean(j).mark); }},
        {"post", R"({"content": "$"})", TextLength::Long, [&](const json* j) { return text(QVSDiscussBean(j).content); }},
        {"post summary", R"({"summery": "$"})", TextLength::Long,
         [&](const json* j) { return text(QVSDiscussBean(j).summery); }},
        {"post's author", R"({"user": {"nickname": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSDiscussBean(j)._userInfo->nickname); }},
        {"refreshed title", R"({"title": "$"})", TextLength::Short,
         [&](const json* j) {
             // The post starts from no reply at all, so its title can only have come from
             // refreshWithDic(), a way in apart from the constructor.
             QVSDiscussBean post(nullptr);
             post.refreshWithDic(j);
             return text(post.title);
         }},
        {"user's name", R"({"type": 1, "user": {"nickname": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).name); }},
        {"user's introduction", R"({"type": 1, "user": {"introduction": "$"}})", TextLength::Long,
         [&](const json* j) { return text(QVSPersonInfoBean(j).personIntro); }},
        {"doctor's name", R"({"type": 3, "doctor": {"doctorName": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).name); }},
        {"doctor's hospital", R"({"type": 3, "doctor": {"hospitalName": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).hospitalName); }},
        {"doctor's position", R"({"type": 3, "doctor": {"position": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).title); }},
        {"doctor's years", R"({"type": 3, "doctor": {"workTime": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).doctortime); }},
        {"hospital's name", R"({"type": 2, "hospital": {"hospitalName": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).name); }},
        {"hospital's address", R"({"type": 2, "hospital": {"address": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).address); }},
        {"hospital's hours", R"({"type": 2, "hospital": {"businessHours": "$"}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).hosiptitaltime); }},
        {"hospital's doctor", R"({"type": 2, "hospital": {"doctors": [{"doctorName": "$"}]}})", TextLength::Short,
         [&](const json* j) { return text(QVSPersonInfoBean(j).doctors->front()->doctorName); }},
        {"hospital's introduction", R"({"type": 2, "hospital": {"introduction": "$"}})", TextLength::Long,
         [&](const json* j) { return text(QVSPersonInfoBean(j).hosipitalIntro); }},
        {"item", R"({"itemName": "$"})", TextLength::Short, [](const json* j) { return QVSItemBean(j).itemName; }},
        {"project item", R"({"itemName": "$"})", TextLength::Short,
         [](const json* j) { return QVSProjectItemBean(j).itemName; }},
        {"diary's item", R"({"topItem": {"itemName": "$"}})", TextLength::Short,
         [](const json* j) { return QVSDiaryGroup(j).topItemName; }},
        {"diary's hospital", R"({"hospital": {"hospitalName": "$"}})", TextLength::Short,
         [](const json* j) { return QVSDiaryGroup(j).hospitalName; }},
        {"diary's doctor", R"({"doctor": {"doctorName": "$"}})", TextLength::Short,
         [](const json* j) { return QVSDiaryGroup(j).doctorName; }},
        {"series' doctor", R"({"group": {"doctor": {"doctorId": 3, "doctorName": "$"}}})", TextLength::Short,
         [&](const json* j) { return text(QVSLiveSerieHeadBean(j).doctorName); }},
        {"record's title", R"({"title": "$"})", TextLength::Short,
         [&](const json* j) { return text(QVSDiaryRecord(j).title); }},
        {"record", R"({"content": "$"})", TextLength::Long, [&](const json* j) { return text(QVSDiaryRecord(j).content); }},
        {"doctor's suggestion", R"({"beautify": {"suggest": "$"}})", TextLength::Long,
         [&](const json* j) { return text(QVSDiaryRecord(j).suggest); }},
        {"home card's title", R"({"type": 0, "title": "$"})", TextLength::Short,
         [](const json* j) { return QVSMainPageBean(j).title; }},
        {"picture's caption", R"({"url": "http://a/b", "desc": "$"})", TextLength::Long,
         [&](const json* j) { return text(QVSPicBean(j).desc); }},
        {"floor", R"({"content": "$"})", TextLength::Long, [&](const json* j) { return text(QVSReplyBean(j).content); }},
        {"reply", R"({"content": "$"})", TextLength::Long,
         [&](const json* j) { return text(QVSReplyCommentBean(j).content); }},
        {"message", R"({"msgType": 1, "sys": {"content": "$"}})", TextLength::Long,
         [&](const json* j) { return text(QVSMyMessageBean(j).content); }},
        {"my reply", R"({"type": 0, "comment": {"content": "$"}})", TextLength::Long,
         [&](const json* j) { return text(QVSMyReplyBean(j).content); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the value in place of the first "$" in the JSON source, before parsing. The value
        // is not escaped, so one with a quote or backslash would break the parse or change the
        // text.
        auto replyWith = [&](const std::string& value) {
            std::string body = c.reply;
            body.replace(body.find('$'), 1, value);
            return json::parse(body);
        };
        // The functions take a pointer to the reply, so it is held in a variable that lives
        // through the call. The ordinary name shows that the field is read at all and gets no
        // ellipsis when it fits.
        const json honest = replyWith("王医生");
        EXPECT_EQ(c.kept(&honest), "王医生");
        // The same row with the overlong text: the "city" row must end within the short bound, the
        // "post" row within the long one, each with the ellipsis after it.
        const json hostile = replyWith(overlong());
        expectKept(c.kept(&hostile), overlong(), c.length);
    }
}
