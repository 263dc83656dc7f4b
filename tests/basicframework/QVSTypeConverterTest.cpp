/*
 * Checks the converter's text helpers, its cipher and its placeholder image against fixed inputs
 * and outputs. The text tests centre on link markup: names and user text are escaped on their way
 * into it, while text that is markup already passes through. The cipher and image tests depend on
 * process-wide settings, resource path and image cache, so their fixtures put these back after
 * each test.
 */
#include "basicframework/QVSTypeConverter.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The list function is handed this test's own type, by value and by shared pointer, so it can rely
// on nothing but these two member names.
struct Item {
    long itemId;
    std::string itemName;
};

}  // namespace

// Only 1 and 2 have a text of their own; other values give the prompt to choose.
TEST(QVSTypeConverterTest, SexTexts)
{
    EXPECT_EQ(QVSTypeConverter::getSex(2), "男");
    EXPECT_EQ(QVSTypeConverter::getSex(1), "女");
    EXPECT_EQ(QVSTypeConverter::getSex(0), "请选择");
    EXPECT_EQ(QVSTypeConverter::getSex(3), "请选择");
}

TEST(QVSTypeConverterTest, UserIdOfLinkTarget)
{
    // The tag arrives with its quotes, and the id is the number after the first colon, so 34:5
    // gives 34. The word before the colon does not matter. A missing colon, a missing number or a
    // tag too short to hold both quotes gives 0.
    struct { const char* tag; long id; } cases[] = {
        {"'userid:12'", 12}, {"'userid:34:5'", 34}, {"'用户:7'", 7}, {"'userid:'", 0},
        {"'nocolon'", 0}, {"'userid:abc'", 0}, {"''", 0}, {"x", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSTypeConverter::getUserIdByTag(c.tag), c.id) << c.tag;
}

TEST(QVSTypeConverterTest, ReplyLine)
{
    // The link target has the form that getUserIdByTag() reads, so a tap on the name can be turned
    // back into id 12.
    EXPECT_EQ(QVSTypeConverter::getReplyToUserString(12, "Ann", "hi"), "回复<a href='userid:12'>Ann</a>:hi");
    // The text is markup already; its links stay.
    EXPECT_EQ(QVSTypeConverter::getReplyToUserString(3, "Bo", "<a href='http://a.com'>http://a.com</a>"),
              "回复<a href='userid:3'>Bo</a>:<a href='http://a.com'>http://a.com</a>");
}

TEST(QVSTypeConverterTest, NicknameCannotForgeMarkup)
{
    // Only the name is escaped. Its single quotes may stay, because it stands between the tags and
    // not inside the href value, where a quote would end the attribute.
    std::string line = QVSTypeConverter::getReplyToUserString(12, "<a href='userid:1'>admin</a><img src='x.png'>", "hi");
    EXPECT_EQ(line, "回复<a href='userid:12'>&lt;a href='userid:1'&gt;admin&lt;/a&gt;&lt;img src='x.png'&gt;</a>:hi");
    EXPECT_EQ(line.find("<img"), std::string::npos);
}

TEST(QVSTypeConverterTest, LongTextIsEscapedAsFarAsTheLabelParses)
{
    EXPECT_EQ(QVSTypeConverter::markupText("a<b>术"), "a&lt;b&gt;术");
    std::string name, escaped;
    // Each round adds 4 bytes to the name, three for the character and one for the bracket, but 7
    // to the escaped form, so the full result would be longer than the megabyte put in.
    while (name.size() < (std::size_t(1) << 20)) {
        name += "术<";
        escaped += "术&lt;";
    }
    const std::string kept = QVSTypeConverter::markupText(name);
    // Past the parse's bound, so that the label still shows the text cut; a few characters, not
    // the whole megabyte.
    EXPECT_GT(kept.size(), qvs::limits::kMaxParsedMarkupBytes);
    EXPECT_LT(kept.size(), 3 * qvs::limits::kMaxParsedMarkupBytes);
    // The kept text must be an exact prefix of the full escaping: cutting may drop the end but
    // must not alter what comes before it.
    EXPECT_EQ(kept, escaped.substr(0, kept.size()));
}

TEST(QVSTypeConverterTest, DoctorItemLinks)
{
    // The comma after each name belongs to the label only; in the target a comma separates the id
    // from the name.
    std::vector<Item> items = {{293401, "双眼皮"}, {400212, "隆鼻"}};
    EXPECT_EQ(QVSTypeConverter::getDoctorItemsString(items),
              "<a href='itembean:293401,双眼皮'>双眼皮,</a><a href='itembean:400212,隆鼻'>隆鼻,</a>");
    EXPECT_EQ(QVSTypeConverter::getDoctorItemsString(std::vector<Item>{}), "");

    // The same name is encoded in two ways. In the target it is percent-encoded, since a bare
    // quote would close the attribute; in the label only the brackets are escaped. The null entry
    // is skipped without leaving an empty link.
    std::vector<std::shared_ptr<Item>> beans = {std::make_shared<Item>(Item{5, "O'Neil<b>"}), nullptr};
    EXPECT_EQ(QVSTypeConverter::getDoctorItemsString(beans), "<a href='itembean:5,O%27Neil%3Cb%3E'>O'Neil&lt;b&gt;,</a>");
}

TEST(QVSTypeConverterTest, ProjectItemsAndPositionsAreInverse)
{
    // Positions start at 1, which leaves 0 free to mean "not found" in both directions. The ids
    // are not in numeric order, so a position cannot be worked out from an id.
    const long ids[] = {293401, 400212, 293462, 400213, 400214, 293606, 293585, 293599, 293616, 293632};
    for (int position = 1; position <= 10; ++position) {
        EXPECT_EQ(QVSTypeConverter::getProjectItemID(position), ids[position - 1]);
        EXPECT_EQ(QVSTypeConverter::getProjectItemByID(ids[position - 1]), position);
    }
    EXPECT_EQ(QVSTypeConverter::getProjectItemID(0), 0);
    EXPECT_EQ(QVSTypeConverter::getProjectItemID(11), 0);
    EXPECT_EQ(QVSTypeConverter::getProjectItemID(-1), 0);
    EXPECT_EQ(QVSTypeConverter::getProjectItemByID(0), 0);
    // One below a known id: only an exact match counts, not the nearest.
    EXPECT_EQ(QVSTypeConverter::getProjectItemByID(293400), 0);
}

TEST(QVSTypeConverterTest, ThumbnailAddresses)
{
    // The width goes in before the final extension, so "jpg" in the host or folder is left alone.
    // An address whose only dot is in the host, or a bare file name, comes back as it was.
    struct { const char* url; const char* width; const char* expected; } cases[] = {
        {"http://pic.quvessa.cn/a/b.jpg", "200", "http://pic.quvessa.cn/a/b.200.jpg"},
        {"http://jpg.host.cn/jpg/b.jpg", "260", "http://jpg.host.cn/jpg/b.260.jpg"},
        {"http://h.cn/b", "200", "http://h.cn/b"},
        {"b.jpg", "200", "b.jpg"},
        {"nodots", "200", "nodots"},
        {"", "200", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSTypeConverter::getSmallPicUrl(c.url, c.width), c.expected) << c.url;
}

TEST(QVSTypeConverterTest, WeightedLength)
{
    // Characters from "0" to "u" count half and others one per UTF-16 unit, with the sum rounded
    // down. The 19 letters give 9.5, so 9; the last row gives 2 + 1.5 = 3.5, so 3. A single "a"
    // therefore weighs 0.
    struct { const char* text; int weight; } cases[] = {
        {"", 0}, {"a", 0}, {"ab", 1}, {"中", 1}, {"z", 1},
        {"九个汉字九个汉字九", 9}, {"十个汉字十个汉字十个", 10},
        {"abcdefghijklmnopqrs", 9},   // 19 letters from "a" to "u"
        {"vwxyz", 5},                 // "v" to "z" count whole
        {"0123456789", 5}, {"ABC", 1}, {":;<=>?@[\\]^_`", 6},
        {"/", 1}, {"{", 1}, {" ", 1}, {"0", 0}, {"u", 0}, {"uu", 1}, {"v", 1},
        {"😀", 2},                    // each half of a surrogate pair counts one
        {"a😀", 2},
        {"昵称abc", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSTypeConverter::totalStringLength(c.text), c.weight) << c.text;
}

TEST(QVSTypeConverterTest, AddressLinks)
{
    // Schemes match in either case, and an address beginning with www keeps its target without a
    // scheme. A non-ASCII character ends the address, so the last Chinese character falls outside
    // the link. Brackets within an address are percent-encoded in the target and escaped in the
    // label.
    struct { const char* text; const char* expected; } cases[] = {
        {"no address here", "no address here"},
        {"see http://a.com and www.b.cn/x ok",
         "see <a href='http://a.com'>http://a.com</a> and <a href='www.b.cn/x'>www.b.cn/x</a> ok"},
        {"HTTPS://A.COM:8080/p?q=1", "<a href='HTTPS://A.COM:8080/p?q=1'>HTTPS://A.COM:8080/p?q=1</a>"},
        {"ftp://files.example.org", "<a href='ftp://files.example.org'>ftp://files.example.org</a>"},
        {"看http://a.com/页", "看<a href='http://a.com/'>http://a.com/</a>页"},
        // Text around addresses is user text: it cannot open tags.
        {"<img src='x.png'>hi", "&lt;img src='x.png'&gt;hi"},
        {"http://a.com/<b>x", "<a href='http://a.com/%3Cb%3Ex'>http://a.com/&lt;b&gt;x</a>"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSTypeConverter::checkStringHasURL(c.text), c.expected) << c.text;
    // These two return their text unchanged, so whatever needs escaping must be escaped before it
    // reaches them.
    EXPECT_EQ(QVSTypeConverter::checkStyle("<b>x"), "<b>x");
    EXPECT_EQ(QVSTypeConverter::getDefaultStypeString("y"), "y");
}

TEST(QVSTypeConverterTest, LevelIcons)
{
    // Letters without an icon of their own fall back to the heart. The sizes are printed with six
    // decimals, so 11 becomes 11.000000.
    qvs::Size size{11, 11};
    EXPECT_EQ(QVSTypeConverter::getLevelString("h", size), "<img src='level_crown.png' width=11.000000 height=11.000000>");
    EXPECT_EQ(QVSTypeConverter::getLevelString("z", size), "<img src='level_diamond.png' width=11.000000 height=11.000000>");
    EXPECT_EQ(QVSTypeConverter::getLevelString("x", size), "<img src='level_heart.png' width=11.000000 height=11.000000>");
    EXPECT_EQ(QVSTypeConverter::getLevelString("q", size), "<img src='level_heart.png' width=11.000000 height=11.000000>");
}

namespace {

// The settings are shared by the whole process, so a key stored by one test would otherwise still
// be there for the next.
struct CipherTest : ::testing::Test {
    void TearDown() override { qvs::Settings::shared().resetForTesting(); }
};

}  // namespace

TEST_F(CipherTest, KnownOutputs)
{
    // The key is given as 32 hex digits for 16 bytes. Results are upper-case hex in whole 16-byte
    // blocks: 11 characters fill one block, 32 digits, and 16 characters need two, 64 digits.
    qvs::Settings::shared().set(QVSTypeConverter::kPhoneCipherKeySetting, "000102030405060708090a0b0c0d0e0f");
    struct { const char* plain; const char* cipher; } cases[] = {
        {"13800138000", "0EB70550C819C0E6DB9708B5A8229AE3"},
        {"", "954F64F2E4E86E9EEE82D20216684899"},
        // A full block gains a whole block of padding.
        {"0123456789abcdef", "281567AB2F4CF0D73D3198225B8B83938E0D4FE286966BA47AFEAB038D2E3ACC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSTypeConverter::getHexAESString(c.plain), c.cipher) << c.plain;
}

TEST_F(CipherTest, PackageKeyAndBadKeys)
{
    // No key has been stored yet, and one block still comes out, so a key from another source is
    // in use here.
    EXPECT_EQ(QVSTypeConverter::getHexAESString("13800138000").size(), 32u);
    // These include keys of 2 and 17 bytes and one of the right length that is not hex. A stored
    // key that cannot be used gives an empty result; it does not fall back to the one used above.
    for (const char* key : {"", "0011", "000102030405060708090a0b0c0d0e0f00", "zz0102030405060708090a0b0c0d0e0f"}) {
        qvs::Settings::shared().set(QVSTypeConverter::kPhoneCipherKeySetting, key);
        EXPECT_EQ(QVSTypeConverter::getHexAESString("13800138000"), "") << key;
    }
    // A number in place of text is refused in the same way.
    qvs::Settings::shared().set(QVSTypeConverter::kPhoneCipherKeySetting, 42);
    EXPECT_EQ(QVSTypeConverter::getHexAESString("13800138000"), "");
}

namespace {

// Gives each test an empty resource folder, so the icon exists only where writeIcon() is called.
// Images are cached by name, so the cache is cleared on both sides; otherwise an icon from one
// test could turn up in another that expects none.
struct PlaceholderTest : ::testing::Test {
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("qvs-placeholder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        qvs::Bundle::main().setResourcePath(folder);
        qvs::Image::clearNamedCache();
    }
    void TearDown() override
    {
        // The bundle lets go of the folder before it is deleted, so it is not left pointing at a
        // path that is gone.
        qvs::Bundle::main().setResourcePath({});
        qvs::Image::clearNamedCache();
        std::filesystem::remove_all(folder);
    }
    // A red icon of 20 by 10 points at scale 1.
    void writeIcon()
    {
        qvs::Canvas canvas({20, 10}, 1);
        canvas.setFillColor(qvs::Color::redColor());
        canvas.fillRect({0, 0, 20, 10});
        auto png = qvs::ImageCodec::encodePNG(*canvas.makeImage());
        // A failure here returns from writeIcon() only; the calling test carries on without an
        // icon.
        ASSERT_TRUE(png);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream(folder / "pic_s_auto.png", std::ios::binary) << *png;
    }
    std::filesystem::path folder;
};

constexpr qvs::Rgba8 kGrey{0xf0, 0xf0, 0xf0, 0xff};
constexpr qvs::Rgba8 kConvertedRed{0xff, 0, 0, 0xff};

}  // namespace

TEST_F(PlaceholderTest, GreyWithTheIconInTheMiddleAtScaleTwo)
{
    writeIcon();
    // The origin (5, 7) must have no effect: only the size counts. The icon starts at (100 - 20) /
    // 2 = 40 and (60 - 10) / 2 = 25 points, doubled to pixels 80 and 50.
    auto image = QVSTypeConverter::getPlaceHolderImage({5, 7, 100, 60});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (qvs::Size{100, 60}));
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->pixelWidth(), 200);
    // The icon covers points (40, 25) to (60, 35): pixels 80 to 119 and 50 to 69.
    struct { int x, y; qvs::Rgba8 colour; } samples[] = {
        {0, 0, kGrey}, {199, 119, kGrey}, {79, 60, kGrey}, {120, 60, kGrey}, {100, 49, kGrey}, {100, 70, kGrey},
        {80, 50, kConvertedRed}, {119, 69, kConvertedRed}, {100, 60, kConvertedRed},
    };
    // The samples sit on both sides of the icon's edges, such as 79 and 80 across or 69 and 70
    // down, so a shift of one pixel shows.
    for (const auto& s : samples)
        EXPECT_EQ(image->uprightPixel(s.x, s.y), s.colour) << s.x << "," << s.y;
}

TEST_F(PlaceholderTest, MissingIconLeavesTheGreyAlone)
{
    auto image = QVSTypeConverter::getPlaceHolderImage({0, 0, 30, 30});
    ASSERT_TRUE(image);
    // 30 points at scale two make 60 pixels, so (30, 30) is the middle, where the icon would have
    // been drawn.
    EXPECT_EQ(image->uprightPixel(30, 30), kGrey);
    EXPECT_EQ(image->uprightPixel(0, 0), kGrey);
    // A frame without width yields no image at all, so callers must check the result.
    EXPECT_FALSE(QVSTypeConverter::getPlaceHolderImage({0, 0, 0, 30}));
}
