#pragma once
// What the tests of the photo upload and of the publishing that uses it share: the user-biz
// fixture (loopback server, manual clock, toasts recorded), a fresh photo service, real photos
// from the test data, and a reading of the picture parts the server received.

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/photo/QVSPhotoBiz.h"
#include "platform/graphics/Image.h"
#include "tests/business/user/UserBizTestFixture.h"
#include "tests/support/TestData.h"

namespace qvs::test {

class PhotoUploadTest : public UserBizTest {
protected:
    void SetUp() override {
        UserBizTest::SetUp();
        QVSPhotoBiz::shareInstance().resetForTesting();
    }
    void TearDown() override {
        QVSPhotoBiz::shareInstance().resetForTesting();
        UserBizTest::TearDown();
    }

    // A photo of the EXIF-orientation set ("Landscape_1", "Portrait_6"...), decoded once.
    static ImagePtr photo(const std::string& name) {
        static std::map<std::string, ImagePtr> decoded;
        auto& image = decoded[name];
        if (!image) image = Image::fromFile(testDataPath("exif-orientation/" + name + ".jpg"));
        return image;
    }

    // What one upload request carried.
    struct Upload {
        std::string path;
        std::string type;         // the form field
        std::string contentType;  // of the file part
        int width = 0;            // of the picture sent, as decoded
        int height = 0;
        bool hasPicture = false;
    };
    Upload upload(std::size_t index) const {
        auto sent = server.request(index);
        Upload u;
        u.path = sent.path;
        if (const auto* type = sent.part("type")) u.type = type->content;
        if (const auto* picture = sent.part("picture")) {
            u.hasPicture = true;
            u.contentType = picture->contentType;
            if (auto image = Image::fromData(picture->content)) {
                u.width = image->pixelWidth();
                u.height = image->pixelHeight();
            }
        }
        return u;
    }

    // An upload reply holding the stored picture `n`.
    static nlohmann::json picture(int n) {
        return {{"url", "http://pic.example/" + std::to_string(n) + ".jpg"},
                {"w", 800},
                {"h", 500 + n},
                {"status", 0},
                {"desc", ""}};
    }
    static FixtureReply stored(int n) {
        return FixtureReply::json(nlohmann::json{{"code", 0}, {"obj", picture(n)}}.dump());
    }

    // The i-th upload from now on gets replies[i] (the last one repeats).
    void answerUploads(std::vector<FixtureReply> replies) {
        auto count = std::make_shared<std::atomic<std::size_t>>(0);
        server.on("POST", "/api/imgupload", [replies = std::move(replies), count](const RecordedRequest&) {
            std::size_t i = (*count)++;
            return replies[std::min(i, replies.size() - 1)];
        });
    }
};

}  // namespace qvs::test
