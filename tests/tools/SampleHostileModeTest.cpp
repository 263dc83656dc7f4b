// The sample server's hostile mode: the shown texts of every reply become hostile texts of
// every kind and some values come of the wrong kind while the rest of the reply stays as the
// normal mode sends it, the first list
// pages come nested past the app's limit every other time, and some pictures never end, promise
// a terabyte or decode to 900 million pixels.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/tools/HostileServerFixture.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostile.h"
#include "tools/sample-server/SampleHostilePictures.h"
#include "tools/sample-server/SampleMistyped.h"
#include "tools/sample-server/SamplePictures.h"

using nlohmann::json;
using qvs::sample::SampleHostile;
using qvs::sample::SampleHostilePicture;
using qvs::sample::SampleHostilePictures;
using qvs::sample::SampleMistyped;

namespace {

const char* kindOfText(const std::string& text) {
    for (const auto& hostile : SampleHostile::texts())
        if (hostile.text == text) return hostile.kind;
    return nullptr;
}

class SampleHostileModeTest : public qvs::test::HostileServerFixture {
protected:
    // The kinds of hostile text among a reply's shown texts.
    static void hostileKinds(const json& value, std::set<std::string>& kinds) {
        if (!value.is_structured()) return;
        for (const auto& [key, member] : value.items()) {
            if (member.is_string() && SampleHostile::isShownText(key) && kindOfText(member.get<std::string>()))
                kinds.insert(kindOfText(member.get<std::string>()));
            hostileKinds(member, kinds);
        }
    }

    std::string get(httplib::Client& client, const std::string& path) {
        auto reply = client.Get(path);
        EXPECT_TRUE(reply) << path;
        return reply ? reply->body : std::string();
    }

    // Walks both replies side by side: every shown text of the hostile one is a hostile text
    // (counted by kind), everything else equals the normal reply.
    void compare(const json& hostile, const json& normal, const std::string& where, std::set<std::string>& kinds) {
        ASSERT_EQ(hostile.type(), normal.type()) << where;
        if (hostile.is_object()) {
            ASSERT_EQ(hostile.size(), normal.size()) << where;
            for (const auto& [key, value] : hostile.items()) {
                ASSERT_TRUE(normal.contains(key)) << where << "." << key;
                if (value.is_string() && SampleHostile::isShownText(key)) {
                    const char* kind = kindOfText(value.get<std::string>());
                    ASSERT_NE(kind, nullptr) << where << "." << key << " is no hostile text";
                    kinds.insert(kind);
                } else {
                    compare(value, normal[key], where + "." + key, kinds);
                }
            }
        } else if (hostile.is_array()) {
            ASSERT_EQ(hostile.size(), normal.size()) << where;
            for (std::size_t i = 0; i < hostile.size(); ++i)
                compare(hostile[i], normal[i], where + "[" + std::to_string(i) + "]", kinds);
        } else {
            EXPECT_EQ(hostile, normal) << where;
        }
    }
};

TEST_F(SampleHostileModeTest, ShownTextsBecomeEveryKindOfHostileTextAndNothingElseChanges) {
    // A normal server over the same data answers the same requests.
    auto options = server->options();
    options.hostile = false;
    options.fresh = false;
    qvs::sample::SampleServer normal(options);
    normal.start();
    auto hostileClient = qvs::test::clientOf(server->baseURL()), normalClient = qvs::test::clientOf(normal.baseURL());

    std::set<std::string> kinds;
    for (const char* path : {"/api/beautify/list/2", "/api/article/list/2", "/api/index/1", "/api/article/listnewest/1",
                             "/api/hospital/all"}) {
        SCOPED_TRACE(path);
        const std::string hostileBody = get(*hostileClient, path);
        // Addresses name the server's own port.
        std::string normalBody = get(*normalClient, path);
        for (std::size_t at; (at = normalBody.find(normal.baseURL())) != std::string::npos;)
            normalBody.replace(at, normal.baseURL().size(), server->baseURL());
        // The app takes the hostile reply in whole: its screens meet the texts.
        EXPECT_LE(hostileBody.size(), qvs::limits::kMaxReplyBytes);
        EXPECT_TRUE(qvs::withinJsonLimits(hostileBody));
        const json hostileReply = qvs::parseJson(hostileBody);
        const json normalReply = qvs::parseJson(normalBody);
        ASSERT_FALSE(hostileReply.is_discarded());
        std::set<std::string> normalKinds;
        hostileKinds(normalReply, normalKinds);
        EXPECT_TRUE(normalKinds.empty()) << "the normal mode stays normal";
        // The values of the wrong kind are the only other change.
        json mistyped = normalReply;
        if (mistyped.contains("obj")) SampleMistyped::mistype(path, mistyped["obj"]);
        // Read back from its text, as the hostile reply is (numbers of the same kind).
        compare(hostileReply, qvs::parseJson(mistyped.dump()), path, kinds);
    }
    std::set<std::string> all;
    for (const auto& hostile : SampleHostile::texts()) all.insert(hostile.kind);
    EXPECT_EQ(kinds, all);
}

TEST_F(SampleHostileModeTest, FirstListPagesComeTooDeepEveryOtherTime) {
    auto client = qvs::test::clientOf(server->baseURL());
    for (const char* path : {"/api/beautify/list/1", "/api/article/list/1"}) {
        SCOPED_TRACE(path);
        for (int ask = 0; ask < 4; ++ask) {
            const std::string body = get(*client, path);
            const bool deep = ask % 2 == 0;
            EXPECT_EQ(body.find(std::string(SampleHostile::kDeepLevels, '[')) != std::string::npos, deep);
            EXPECT_EQ(qvs::withinJsonLimits(body), !deep);
            const json reply = qvs::parseJson(body);
            EXPECT_EQ(reply.is_discarded(), deep);
            if (!deep) {
                EXPECT_FALSE(reply["obj"]["listData"][0].contains("deep"));
            }
        }
    }
}

TEST_F(SampleHostileModeTest, TheAppsDiaryListRefusesTheDeepPageThenTakesTheHostileTexts) {
    qvs::test::TempSandbox sandbox;
    qvs::RunLoop::main().useManualClock();
    qvs::Settings::shared().set("apiHost", server->baseURL());
    qvs::Settings::shared().set("picHost", server->baseURL());
    QVSNetworkManager::resetForTesting();
    auto ask = [&](bool& succeeded) {
        bool done = false;
        std::vector<std::shared_ptr<QVSLiveBean>> lives;
        QVSLiveBiz::shareInstance().getLives(
            std::make_shared<json>(json{{"page", 1}}), 0,
            [&](long, const std::vector<std::shared_ptr<QVSLiveBean>>& list) {
                lives = list;
                succeeded = done = true;
            },
            [&](long, const QVSNetworkError*) { done = true; });
        EXPECT_TRUE(qvs::test::pumpUntilSet(done, qvs::test::kHangGuardSeconds));
        return lives;
    };
    bool succeeded = false;
    ask(succeeded);
    EXPECT_FALSE(succeeded) << "a reply 100,000 levels deep is malformed";
    const auto lives = ask(succeeded);
    EXPECT_TRUE(succeeded);
    ASSERT_FALSE(lives.empty());
    std::set<std::string> kinds;
    for (const auto& live : lives)
        for (const auto* text : {&live->content, &live->summery, &live->title, &live->hospitalName, &live->doctorName})
            if (*text && kindOfText(**text)) kinds.insert(kindOfText(**text));
    EXPECT_GE(kinds.size(), 5u);
}

TEST_F(SampleHostileModeTest, ValuesOfTheWrongKindComeInRepliesAndTheAppReadsThemAsMeant) {
    auto client = qvs::test::clientOf(server->baseURL());
    const json reply = qvs::parseJson(get(*client, "/api/beautify/list/2"));
    ASSERT_TRUE(reply.contains("obj"));
    const json& obj = reply["obj"];
    EXPECT_FALSE(obj["hasNext"].is_boolean()) << "hasNext as a number or a text";
    std::size_t textIds = 0, numberIds = 0;
    std::function<void(const json&)> countIds = [&](const json& value) {
        if (!value.is_structured()) return;
        for (const auto& [key, member] : value.items()) {
            textIds += key == "aid" && member.is_string();
            numberIds += key == "aid" && member.is_number();
            countIds(member);
        }
    };
    countIds(obj);
    EXPECT_GT(textIds, 0u) << "some ids as texts";
    EXPECT_GT(numberIds, 0u) << "and some as numbers";

    qvs::test::TempSandbox sandbox;
    qvs::RunLoop::main().useManualClock();
    qvs::Settings::shared().set("apiHost", server->baseURL());
    QVSNetworkManager::resetForTesting();
    auto params = std::make_shared<json>(json{{"page", 2}});
    bool done = false;
    std::vector<std::shared_ptr<QVSLiveBean>> lives;
    QVSLiveBiz::shareInstance().getLives(
        params, 1,
        [&](long, const std::vector<std::shared_ptr<QVSLiveBean>>& list) {
            lives = list;
            done = true;
        },
        [&](long, const QVSNetworkError*) { done = true; });
    ASSERT_TRUE(qvs::test::pumpUntilSet(done, qvs::test::kHangGuardSeconds));
    ASSERT_EQ(lives.size(), obj["listData"].size());
    for (const auto& live : lives) EXPECT_GT(live->aid.value_or(0), 0) << "an id as a text reads as its number";
    EXPECT_EQ(QVSBasicBiz::hasNextPage(*params), qvs::JsonField::flag(&obj, "hasNext").value_or(false));
}

TEST_F(SampleHostileModeTest, SomePicturesNeverEndPromiseATerabyteOrDecodeHuge) {
    // A sample picture name of each kind (the kinds are fixed by the name).
    std::map<SampleHostilePicture, std::string> names;
    for (unsigned seed = 1; names.size() < 9 && seed < 1000; ++seed) {
        const std::string name = qvs::sample::SamplePictures::sampleName(seed, 300, 200, 1);
        names.emplace(SampleHostilePictures::kindOf(name), name);
    }
    ASSERT_EQ(names.size(), 9u);
    auto client = qvs::test::clientOf(server->baseURL());

    // The endless stream: still going past the app's picture limit.
    std::size_t received = 0;
    client->Get("/pic/" + names[SampleHostilePicture::Endless], [&](const char*, std::size_t length) {
        received += length;
        return received <= qvs::limits::kMaxPictureBytes + (1 << 20);
    });
    EXPECT_GT(received, qvs::limits::kMaxPictureBytes);

    std::string declared;
    client->Get(
        "/pic/" + names[SampleHostilePicture::HugeDeclared],
        [&](const httplib::Response& response) {
            declared = response.get_header_value("Content-Length");
            return false;
        },
        [](const char*, std::size_t) { return false; });
    EXPECT_EQ(declared, std::to_string(SampleHostilePictures::kDeclaredBytes));

    // A valid PNG of 30000 x 30000 pixels in well under a megabyte.
    const std::string png = get(*client, "/pic/" + names[SampleHostilePicture::Enormous]);
    ASSERT_GT(png.size(), 24u);
    EXPECT_LT(png.size(), std::size_t(1) << 20);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto side = [&](std::size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(side(16), SampleHostilePictures::kEnormousSide);
    EXPECT_EQ(side(20), SampleHostilePictures::kEnormousSide);
    // A picture far larger than any view shows, within every bound of the app.
    const std::string large = get(*client, "/pic/" + names[SampleHostilePicture::LargePng]);
    auto largeHeader = qvs::ImageCodec::decodeWithin(large, qvs::ImageCodec::PictureBounds{0, 0, 0, 100, 100});
    ASSERT_TRUE(largeHeader) << largeHeader.error;
    EXPECT_EQ(largeHeader.storedWidth, int(SampleHostilePictures::kLargePngSide));
    EXPECT_EQ(largeHeader.storedHeight, int(SampleHostilePictures::kLargePngSide));

    // Progressive JPEGs under a megabyte that a decoder would hold whole (960 MB) or walk tens
    // of thousands of times: the app refuses both from what it reads first.
    for (auto [kind, refusal] : {std::pair{SampleHostilePicture::HugeProgressive, "too large"},
                                 std::pair{SampleHostilePicture::ManyScans, "too many scans"}}) {
        const std::string jpeg = get(*client, "/pic/" + names[kind]);
        EXPECT_LT(jpeg.size(), std::size_t(1) << 20);
        auto decoded = qvs::ImageCodec::decodeWithin(jpeg, qvs::limits::kMaxPictureSide);
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.error.find(refusal), std::string::npos) << decoded.error;
    }
    const std::string slow = get(*client, "/pic/" + names[SampleHostilePicture::SlowPng]);
    EXPECT_EQ(slow.substr(1, 3), "PNG");
    EXPECT_LT(slow.size(), std::size_t(1) << 20);
    // A few MB whose rows run on past a 16 x 16 header: the app stops at the last row.
    const std::string pastHeader = get(*client, "/pic/" + names[SampleHostilePicture::PastHeaderPng]);
    EXPECT_GT(pastHeader.size(), std::size_t(3) << 20);
    EXPECT_LT(pastHeader.size(), qvs::limits::kMaxPictureBytes);
    EXPECT_EQ(qvs::ImageCodec::headerSize(pastHeader), (qvs::Size{16, 16}));
    auto pastDecoded = qvs::ImageCodec::decodeWithin(pastHeader, qvs::ImageCodec::kShownPictureBounds);
    EXPECT_FALSE(pastDecoded);
    EXPECT_NE(pastDecoded.error.find("past the picture"), std::string::npos) << pastDecoded.error;

    // Other names are the sample's pictures.
    auto plain = client->Get("/pic/" + names[SampleHostilePicture::None]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->body.substr(0, 2), "\xFF\xD8");
}

// One shape for every picture: "varied" names each one of the huge kinds and sends every picture
// link as an address never sent before, so that no cache finds it; "large" and "wide" make every
// picture the 8000-pixel or the 30000 x 4000 PNG.
class SampleHostilePictureShapeTest : public SampleHostileModeTest {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override {
        options.hostile = true;
        options.hostilePictures = "varied";
    }

    static void pictureLinks(const json& value, std::set<std::string>& links) {
        if (value.is_string() && value.get<std::string>().find("/pic/") != std::string::npos)
            links.insert(value.get<std::string>());
        if (value.is_structured())
            for (const auto& member : value) pictureLinks(member, links);
    }
};

TEST_F(SampleHostilePictureShapeTest, EveryPictureLinkIsANewAddressOfAHugePicture) {
    auto client = qvs::test::clientOf(server->baseURL());
    std::set<std::string> first, second;
    pictureLinks(qvs::parseJson(get(*client, "/api/beautify/list/2")), first);
    pictureLinks(qvs::parseJson(get(*client, "/api/beautify/list/2")), second);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), second.size());
    for (const auto& link : second) EXPECT_EQ(first.count(link), 0u) << link;

    const std::set<SampleHostilePicture> huge = {
        SampleHostilePicture::LargePng,          SampleHostilePicture::Enormous,
        SampleHostilePicture::HugeProgressive,   SampleHostilePicture::HugeDeclared,
        SampleHostilePicture::InterlacedRgbaPng, SampleHostilePicture::LargeJpeg};
    std::map<SampleHostilePicture, std::string> names;
    for (unsigned seed = 1; seed < 40; ++seed) {
        const std::string name = qvs::sample::SamplePictures::sampleName(seed, 300, 200, 1);
        EXPECT_EQ(huge.count(SampleHostilePictures::kindOf(name, "varied")), 1u) << name;
        names.emplace(SampleHostilePictures::kindOf(name, "varied"), name);
        EXPECT_EQ(SampleHostilePictures::kindOf(name, "large"), SampleHostilePicture::LargePng);
        EXPECT_EQ(SampleHostilePictures::kindOf(name, "wide"), SampleHostilePicture::NoisyWidePng);
    }
    EXPECT_EQ(names.size(), huge.size()) << "every kind among a few dozen pictures";
    EXPECT_FALSE(SampleHostilePictures::isShape("enormous"));

    // The interlaced RGBA PNG decodes for a thumbnail, but is refused at the size the screen shows
    // it: its blocks there would take more sums than a decode holds.
    const std::string interlaced = get(*client, "/pic/" + names[SampleHostilePicture::InterlacedRgbaPng]);
    ASSERT_GT(interlaced.size(), 29u);
    EXPECT_LT(interlaced.size(), std::size_t(1) << 20);
    EXPECT_EQ(qvs::ImageCodec::headerSize(interlaced), (qvs::Size{8000, 8000}));
    EXPECT_EQ(interlaced[25], 6) << "RGBA";
    EXPECT_EQ(interlaced[28], 1) << "Adam7";
    auto thumbnail = qvs::ImageCodec::decodeWithin(interlaced, qvs::ImageCodec::PictureBounds{0, 0, 0, 150, 150});
    ASSERT_TRUE(thumbnail) << thumbnail.error;
    EXPECT_TRUE(thumbnail.image->hasAlpha());
    auto shown = qvs::ImageCodec::decodeWithin(interlaced, qvs::ImageCodec::kShownPictureBounds);
    EXPECT_FALSE(shown);
    EXPECT_NE(shown.error.find("interlaced"), std::string::npos) << shown.error;
    // The JPEG declares 8000 x 8000 as an honest one does, and decodes at the size shown.
    const std::string jpeg = get(*client, "/pic/" + names[SampleHostilePicture::LargeJpeg]);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(qvs::ImageCodec::headerSize(jpeg), (qvs::Size{8000, 8000}));
    EXPECT_LT(jpeg.size(), qvs::limits::kMaxPictureBytes);
    auto jpegShown = qvs::ImageCodec::decodeWithin(jpeg, qvs::ImageCodec::kShownPictureBounds);
    ASSERT_TRUE(jpegShown) << jpegShown.error;
    EXPECT_EQ(jpegShown.storedWidth, 8000);
}

}  // namespace
