/*
 * Checks that property lists in XML and in binary form read into the same JSON, and that damaged,
 * missing or over-nested ones give an empty result. The binary inputs come from two places:
 * toBinary converts XML through libplist, while binaryDictionary assembles the bytes by hand to
 * make documents the converter would not produce. File-based tests write into a temporary sandbox
 * first, and the others pass the bytes straight to the parser.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempSandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <plist/plist.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>SinaWeibo</key>
  <dict>
    <key>AppKey</key><string>568898243</string>
    <key>Enable</key><true/>
    <key>Id</key><integer>1</integer>
    <key>Minus</key><integer>-5</integer>
    <key>Ratio</key><real>0.5</real>
  </dict>
  <key>Provinces</key>
  <array>
    <dict><key>name</key><string>北京</string><key>cities</key><array><string>北京</string></array></dict>
  </array>
  <key>Blob</key><data>AQID</data>
  <key>When</key><date>2001-01-01T00:00:10Z</date>
</dict>
</plist>
)";

// Data stays as its base64 text, and a date becomes seconds since 1970: 2001-01-01T00:00:00Z is
// 978307200, plus the 10 seconds in the XML gives 978307210.
const json kExpected = {
    {"SinaWeibo", {{"AppKey", "568898243"}, {"Enable", true}, {"Id", 1}, {"Minus", -5}, {"Ratio", 0.5}}},
    {"Provinces", json::array({{{"name", "北京"}, {"cities", json::array({"北京"})}}})},
    {"Blob", "AQID"},
    {"When", 978307210.0},
};

// The buffer from libplist is copied by its size, not as a C string, because binary property lists
// contain zero bytes. The copy must be made before the buffer is freed.
std::string toBinary(const char* xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml, static_cast<uint32_t>(std::string(xml).size()), &root);
    char* bin = nullptr;
    uint32_t size = 0;
    plist_to_bin(root, &bin, &size);
    std::string bytes(bin, size);
    std::free(bin);
    plist_free(root);
    return bytes;
}

}  // namespace

TEST(PropertyList, XmlAndBinaryReadTheSame)
{
    qvs::test::TempSandbox temp;
    auto xmlFile = temp.root() / "LoginConfigure.plist";
    auto binFile = temp.root() / "Binary.plist";
    ASSERT_TRUE(qvs::writeFileAtomically(xmlFile, kXml));
    ASSERT_TRUE(qvs::writeFileAtomically(binFile, toBinary(kXml)));
    EXPECT_EQ(qvs::readPropertyList(xmlFile), kExpected);
    EXPECT_EQ(qvs::readPropertyList(binFile), kExpected);
}

TEST(PropertyList, MissingOrCorruptReadsAsNothing)
{
    qvs::test::TempSandbox temp;
    EXPECT_FALSE(qvs::readPropertyList(temp.root() / "missing.plist"));
    std::string binary = toBinary(kXml);
    // In turn: nothing at all, plain text, XML cut off inside a dictionary, a binary list cut in
    // half, and a valid binary header followed by bytes that form no usable trailer.
    const std::string bodies[] = {
        "",
        "not a plist",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
        binary.substr(0, binary.size() / 2),
        "bplist00" + std::string(40, '\xff'),
    };
    for (const auto& body : bodies)
        EXPECT_FALSE(qvs::parsePropertyList(body)) << body.size();
}

TEST(PropertyList, TooDeepIsRefused)
{
    // The 300 arrays are properly closed, so the document is well formed and its depth alone is
    // the reason for refusal.
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 300; ++i)
        xml += "<array>";
    for (int i = 0; i < 300; ++i)
        xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(qvs::parsePropertyList(xml));
}

TEST(PropertyList, OrderedReadKeepsTheFileOrderOfKeys)
{
    qvs::test::TempSandbox temp;
    // The keys are deliberately not in alphabetical order, at the top level and inside "mid",
    // since a sorted map would otherwise pass unnoticed. Plain nlohmann::json sorts its keys,
    // which is why order needs a separate reader.
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>zeta</key><array><string>z1</string></array>"
                            "<key>alpha</key><array/>"
                            "<key>mid</key><dict><key>y</key><true/><key>b</key><false/></dict>"
                            "</dict></plist>";
    const std::vector<std::pair<std::string, std::string>> files{{"x.plist", xml}, {"b.plist", toBinary(xml.c_str())}};
    for (const auto& [name, body] : files) {
        auto file = temp.root() / name;
        ASSERT_TRUE(qvs::writeFileAtomically(file, body));
        auto list = qvs::readOrderedPropertyList(file);
        ASSERT_TRUE(list) << name;
        std::vector<std::string> keys;
        for (const auto& [key, value] : list->items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"})) << name;
        EXPECT_EQ(list->at("mid").begin().key(), "y") << name;
        EXPECT_EQ(list->at("zeta").at(0), "z1") << name;
    }
    EXPECT_FALSE(qvs::readOrderedPropertyList(temp.root() / "missing.plist"));
}

namespace {

// A binary property list of one dictionary {key: value}, key and value given as encoded
// objects (marker byte and content).
std::string binaryDictionary(const std::string& keyObject, const std::string& valueObject)
{
    // Layout: the 8-byte header, the dictionary at offset 8, the key at 11, the value right after
    // the key, then the offset table and the trailer. With the 3-byte key "\x52" "ab" and
    // kIntegerOne, the value starts at 14 and the table at 16.
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    offsets.push_back(bytes.size());
    bytes += std::string("\xD1\x01\x02", 3);  // a dictionary of one entry: key object 1, value object 2
    offsets.push_back(bytes.size());
    bytes += keyObject;
    offsets.push_back(bytes.size());
    bytes += valueObject;
    std::size_t table = bytes.size();
    // Each offset is stored in a single byte, so the objects must all start below 256.
    for (std::size_t offset : offsets)
        bytes += static_cast<char>(offset);
    // The trailer is 32 bytes: these six zeros, the two size bytes, and three 8-byte numbers
    // giving the object count, the root's index and the table's position.
    bytes += std::string(6, '\0');
    bytes += '\x01';  // offset size
    bytes += '\x01';  // object reference size
    // Writes the highest byte first, as the format stores its numbers big-endian.
    auto put64 = [&bytes](std::uint64_t value) {
        for (int i = 7; i >= 0; --i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put64(offsets.size());
    put64(0);  // the root object
    put64(table);
    return bytes;
}

// Marker 0x10 announces an integer of one byte, here 1.
const std::string kIntegerOne("\x10\x01", 2);

std::string xmlWithKey(const std::string& key)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + key +
           "</key><integer>1</integer></dict></plist>";
}

}  // namespace

// A key holding a NUL character makes the property-list library abort, so such documents are
// refused before it sees them; everything else of the same shape reads.
TEST(PropertyList, KeysWithNulCharactersAreRefused)
{
    // In a key's marker the high half gives the kind, 5 for ASCII and 6 for UTF-16, and the low
    // half the length in characters, so 0x62 is followed by four bytes. The explicit string
    // lengths keep embedded zeros, and "\x52" is split from "ab" because the hex escape would
    // otherwise swallow those letters. 0x5F moves the length into a following integer, here 0x7F,
    // or 127 characters that the document does not have. 4294967296 is 2^32, which becomes 0 when
    // cut to 32 bits.
    const struct {
        const char* name;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"binary ASCII key", binaryDictionary(std::string("\x52" "ab", 3), kIntegerOne), true},
        {"binary ASCII key with NUL", binaryDictionary(std::string("\x53" "a\0b", 4), kIntegerOne), false},
        {"binary UTF-16 key", binaryDictionary(std::string("\x62\0a\0b", 5), kIntegerOne), true},
        {"binary UTF-16 key with NUL", binaryDictionary(std::string("\x62\0a\0\0", 5), kIntegerOne), false},
        {"binary key whose object lies past the end", binaryDictionary(std::string("\x5F\x10\x7F", 3), kIntegerOne),
         false},
        {"XML key", xmlWithKey("ab"), true},
        {"XML key with a NUL byte", xmlWithKey(std::string("a\0b", 3)), false},
        {"XML key with a reference to NUL", xmlWithKey("a&#0;b"), false},
        {"XML key with a hexadecimal reference to NUL", xmlWithKey("a&#x000;b"), false},
        {"XML key with a reference that wraps round to NUL", xmlWithKey("a&#4294967296;b"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = qvs::parsePropertyList(c.bytes);
        EXPECT_EQ(value.has_value(), c.reads);
        if (value && c.reads) {
            EXPECT_EQ(*value, json({{"ab", 1}}));
        }
    }
}

// A text holding a NUL character reads (as far as the library keeps it) rather than aborting,
// in ASCII and in UTF-16.
TEST(PropertyList, TextsWithNulCharactersRead)
{
    // Both values spell x, NUL, y; the UTF-16 one takes a marker and six bytes. Only the leading x
    // is checked, because how much survives after the NUL is left to the library.
    const std::string values[] = {std::string("\x53" "x\0y", 4), std::string("\x63\0x\0\0\0y", 7)};
    for (const auto& valueObject : values) {
        auto value = qvs::parsePropertyList(binaryDictionary(std::string("\x52" "ab", 3), valueObject));
        ASSERT_TRUE(value);
        ASSERT_TRUE((*value)["ab"].is_string());
        EXPECT_EQ((*value)["ab"].get<std::string>().substr(0, 1), "x");
    }
}
