// The small pieces under the client: header fields, URL encoding, multipart framing and the
// frozen-request store's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/net/FrozenRequestStore.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/MultipartBody.h"
#include "platform/net/UrlEncoding.h"

namespace qvs {
namespace {

using nlohmann::json;

TEST(HttpHeaders, NamesIgnoreCaseAndSetReplacesEveryRepeat) {
    HttpHeaders headers{{"Set-Cookie", "a=1"}, {"Content-Type", "text/plain"}, {"set-cookie", "b=2"}};
    // Lookup ignores case, so both spellings count as one name: values keeps the repeats apart in
    // their order, while get joins them with a comma and a space.
    EXPECT_EQ(headers.values("SET-COOKIE"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(headers.get("Set-Cookie"), "a=1, b=2");
    // get tells a missing field from an empty one; value gives an empty string for both.
    EXPECT_EQ(headers.get("X-Missing"), std::nullopt);
    EXPECT_EQ(headers.value("X-Missing"), "");

    headers.set("SET-cookie", "c=3");
    EXPECT_EQ(headers.values("Set-Cookie"), std::vector<std::string>{"c=3"});
    EXPECT_EQ(headers.fields().front().second, "c=3");  // kept in the first one's place
    headers.merge(HttpHeaders{{"content-type", "application/json"}, {"X-New", "1"}});
    // Three fields are left: set folded the two cookies into one, and merge replaced Content-Type
    // despite its lower case, so only X-New was added.
    EXPECT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers.value("Content-Type"), "application/json");
    headers.remove("x-new");
    EXPECT_FALSE(headers.has("X-New"));
}

TEST(UrlEncoding, ValuesAreWrittenAsTextAndEncodedAsUtf8) {
    struct Case {
        json value;
        std::string text;
    };
    // Strings go out bare, booleans as 1 or 0 and null as nothing; an array becomes compact JSON,
    // in which its strings do keep their quotes.
    const Case cases[] = {
        {"小美", "小美"}, {2, "2"}, {-7, "-7"}, {1.5, "1.5"}, {0.1, "0.1"},
        {true, "1"},     {false, "0"}, {nullptr, ""}, {json::array({1, "a"}), "[1,\"a\"]"},
    };
    for (const auto& c : cases) EXPECT_EQ(parameterText(c.value), c.text) << c.value.dump();

    EXPECT_EQ(percentEncode("aZ09-._~ /?&=+%#中"), "aZ09-._~%20%2F%3F%26%3D%2B%25%23%E4%B8%AD");
    // A plus stays a plus unless the second argument asks for form decoding. Malformed escapes
    // pass through unchanged: zz is not hexadecimal, and %4 ends one digit short.
    EXPECT_EQ(percentDecode("%E4%B8%AD+%zz%4"), "中+%zz%4");
    EXPECT_EQ(percentDecode("a+b", true), "a b");
    // The fields come out as a, then b, because a json object keeps its keys sorted, whatever
    // order they were written in.
    EXPECT_EQ(urlEncodedForm(formFields({{"b", "x y"}, {"a", 1}})), "a=1&b=x%20y");
    EXPECT_TRUE(formFields(json::array({1, 2})).empty());
    // The empty piece between the two ampersands is skipped, while c, which has no equals sign, is
    // kept with an empty value.
    EXPECT_EQ(parseUrlEncodedForm("a=1&&b=%E4%B8%AD+x&c"),
              (FormFields{{"a", "1"}, {"b", "中 x"}, {"c", ""}}));
}

TEST(MultipartBody, FramesPartsAndEscapesQuotedNames) {
    MultipartBody body("BOUND");
    body.addField("na\"me", "v");
    // A raw line break in either argument would start a new header line in the part. In the file
    // name CR and LF become %0D%0A; in the content type each becomes a space, hence the two spaces
    // before X: y below.
    body.addFile("pic", "a\r\nb.jpg", "image/jpg\r\nX: y", "BYTES");
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=BOUND");
    EXPECT_EQ(body.finish(),
              "--BOUND\r\nContent-Disposition: form-data; name=\"na%22me\"\r\n\r\nv\r\n"
              "--BOUND\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"a%0D%0Ab.jpg\"\r\n"
              "Content-Type: image/jpg  X: y\r\n\r\nBYTES\r\n"
              "--BOUND--\r\n");
    EXPECT_NE(MultipartBody::randomBoundary(), MultipartBody::randomBoundary());
}

TEST(FrozenRequestStore, KeepsRequestsPerHostInOrderAndDropsBrokenOnes) {
    auto folder = std::filesystem::temp_directory_path() / ("qvs-frozen-unit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    FrozenRequestStore store(folder / "frozen");
    EXPECT_TRUE(store.load("api.example.cn").empty());  // no folder yet

    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after the a.
    std::string binary("a\0b\r\n", 5);
    FrozenRequest first{{}, "api.example.cn", "http://api.example.cn/x", "POST", {{"Cookie", "k=v"}}, binary, 15};
    FrozenRequest second{{}, "api.example.cn", "http://api.example.cn/y", "PUT", {}, "{}", 60};
    FrozenRequest elsewhere{{}, "pic.example.cn", "http://pic.example.cn/z", "POST", {}, "", 15};
    std::string firstId = store.save(first);
    std::string secondId = store.save(second);
    ASSERT_FALSE(store.save(elsewhere).empty());
    ASSERT_EQ(firstId.size(), 32u);

    // Broken entries: unparsable, a record without its body, a foreign file name.
    ASSERT_TRUE(writeFileAtomically(folder / "frozen" / "0123456789abcdef0123456789abcdef.json", "{oops"));
    // This record parses, but no body file lies beside it.
    ASSERT_TRUE(writeFileAtomically(folder / "frozen" / "fedcba9876543210fedcba9876543210.json",
                                    R"({"host":"api.example.cn","url":"u","method":"POST","headers":[]})"));
    // The path leads out of the store to folder/escape.json, which the removal below must not
    // reach.
    ASSERT_TRUE(writeFileAtomically(folder / "frozen" / "../escape.json", "{}"));

    auto loaded = store.load("api.example.cn");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].id, firstId);
    EXPECT_EQ(loaded[0].body, binary);
    EXPECT_EQ(loaded[0].headers.value("cookie"), "k=v");
    EXPECT_EQ(loaded[0].timeout, 15);
    EXPECT_EQ(loaded[1].id, secondId);
    EXPECT_EQ(loaded[1].method, "PUT");
    // Loading deletes the unparsable record as well as leaving it out of the result.
    EXPECT_FALSE(std::filesystem::exists(folder / "frozen" / "0123456789abcdef0123456789abcdef.json"));

    store.remove(firstId);
    store.remove("../escape");  // not a name the store made: ignored
    EXPECT_TRUE(std::filesystem::exists(folder / "escape.json"));
    // Only the second request is left for this host: loading does not use entries up, so each
    // stays until it is removed by its id.
    ASSERT_EQ(store.load("api.example.cn").size(), 1u);
    EXPECT_EQ(store.load("pic.example.cn").size(), 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qvs
