/*
 * Runs the resumable downloader against a local fixture server and checks the bytes on disk, the
 * "Range" header and the callbacks. A typical test scripts a reply, may put bytes at the temporary
 * path, calls start() and then drains the main run loop. start() returns when the transfer is
 * over, but its callbacks wait on the main loop, so `outcome` means nothing before that drain. The
 * last test sends no request and calls the connection delegate methods itself.
 */
#include "basicframework/QVSDBFramework/QVSResumeDownloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace fs = std::filesystem;
using qvs::test::FixtureReply;
using qvs::test::FixtureServer;

namespace {

// Each run of 26 bytes is shifted by one letter against the run before: byte 0 is 'a', byte 26 is
// 'b' (182 + 1 = 183, and 183 % 26 = 1). The text repeats only after 676 bytes, so a part joined
// at a wrong offset shows.
std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so tests that
// care whether it is there ask fs::exists.
std::string readDownloaded(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file as the server keeps it; a "Range" request gets 206 and the asked part.
FixtureReply fileReply(const std::string& body)
{
    FixtureReply reply = FixtureReply::text(body);
    reply.contentType = "application/octet-stream";
    return reply;
}

struct DownloadOutcome {
    int successes = 0;
    std::vector<qvs::HttpError> failures;
    std::vector<float> progress;
};

// The paths are built from sandbox.root(), so `sandbox` has to stay declared before them.
struct QVSResumeDownloaderTest : ::testing::Test {
    qvs::test::TempSandbox sandbox;
    qvs::test::FixtureServer server;
    fs::path destination = sandbox.root() / "done.bin";
    fs::path temporary = sandbox.root() / "partial.bin";
    DownloadOutcome outcome;

    // Takes both paths as they are at the call; a test that wants another temporary path must set
    // it first.
    std::unique_ptr<QVSResumeDownloader> downloader(const std::string& path = "/file.bin")
    {
        auto d = QVSResumeDownloader::downloadFile(server.url(path), destination.string(), temporary.string());
        d->successBlock = [this] { ++outcome.successes; };
        d->failBlock = [this](const qvs::HttpError& error) { outcome.failures.push_back(error); };
        d->progressBlock = [this](float fraction) { outcome.progress.push_back(fraction); };
        return d;
    }
};

// Stands for a connection in direct calls of the delegate methods: it is never run.
struct IdleConnection {
    // The connection is built from `nobody` and `loop`, so both must stay declared above it:
    // members are made in this order and destroyed in reverse.
    qvs::RunLoop loop;
    qvs::UrlConnectionDelegate nobody;
    qvs::UrlConnection connection{request(), &nobody, loop};
    static qvs::UrlRequest request()
    {
        qvs::UrlRequest r;
        r.url = "http://127.0.0.1:9/";
        return r;
    }
};

}  // namespace

TEST_F(QVSResumeDownloaderTest, ResumesFromTheBytesAlreadyInTheTemporaryFile)
{
    const std::string body = patternBytes(3000);
    server.on("GET", "/file.bin", fileReply(body));
    writeFile(temporary, body.substr(0, 1000));

    auto d = downloader();
    d->start();
    EXPECT_TRUE(d->isFinish);
    EXPECT_EQ(outcome.successes, 0) << "callbacks are posted to the main loop, after start() returns";
    qvs::RunLoop::main().runUntilIdle();

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).headers.value("Range"), "bytes=1000-");
    // The reply announces only the part it carries: 3000 - 1000 = 2000, not the size of the whole
    // file.
    EXPECT_EQ(d->fileLength, 2000u);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(readDownloaded(destination), body);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(QVSResumeDownloaderTest, AFreshDownloadAsksFromZero)
{
    const std::string body = patternBytes(5000);
    server.on("GET", "/file.bin", fileReply(body));
    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();

    EXPECT_EQ(server.request(0).headers.value("Range"), "bytes=0-");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(readDownloaded(destination), body);
    double total = 0;
    for (float f : outcome.progress)
        total += f;
    EXPECT_NEAR(total, 1.0, 1e-3) << "each chunk reports its own share of the announced length";
}

TEST_F(QVSResumeDownloaderTest, AWholeFileReplyStartsTheFileOver)
{
    // The server ignores the range and sends everything: the old bytes go, none is left behind.
    const std::string body = patternBytes(600);
    server.on("GET", "/file.bin", fileReply(body).wholeBodyForRanges());
    // Longer than the 600-byte body: if the old file were written over without being cut, 400 'x'
    // bytes would remain at its end.
    writeFile(temporary, std::string(1000, 'x'));

    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();

    EXPECT_EQ(server.request(0).headers.value("Range"), "bytes=1000-");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(readDownloaded(destination), body);
}

TEST_F(QVSResumeDownloaderTest, AnInterruptedTransferFailsAndTheNextStartContinues)
{
    const std::string body = patternBytes(4000);
    server.on("GET", "/file.bin", FixtureReply::text(body).cutShort());

    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_TRUE(outcome.failures[0].isTransport());
    EXPECT_EQ(outcome.successes, 0);
    // How many bytes arrive before the cut is not fixed, so the test takes the size it finds and
    // expects the second request to start exactly there.
    std::string kept = readDownloaded(temporary);
    ASSERT_EQ(kept, body.substr(0, kept.size()));
    ASSERT_GT(kept.size(), 0u);
    EXPECT_FALSE(fs::exists(destination));

    server.on("GET", "/file.bin", fileReply(body));
    d->start();
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.request(1).headers.value("Range"), "bytes=" + std::to_string(kept.size()) + "-");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(readDownloaded(destination), body);
}

// The destination exists already, which makes the final move fail. The transfer itself went well,
// so the error carries the downloader's own domain.
TEST_F(QVSResumeDownloaderTest, AFailedMoveIsReportedNotCountedAsSuccess)
{
    const std::string body = patternBytes(800);
    server.on("GET", "/file.bin", fileReply(body));
    writeFile(destination, "already here");

    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();

    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].domain, QVSResumeDownloader::kErrorDomain);
    EXPECT_EQ(readDownloaded(destination), "already here");
    EXPECT_EQ(readDownloaded(temporary), body) << "the finished file stays at the temporary path";
}

// The body of a 404 must not be appended to the partial file: a later resume would count those
// bytes as part of the download and ask from the wrong offset.
TEST_F(QVSResumeDownloaderTest, AnErrorStatusFailsWithoutTouchingTheFile)
{
    server.on("GET", "/file.bin", FixtureReply::text("<html>missing</html>", 404));
    writeFile(temporary, "first part");

    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();

    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_TRUE(outcome.failures[0].isStatus());
    EXPECT_EQ(outcome.failures[0].code, 404);
    EXPECT_EQ(readDownloaded(temporary), "first part");
    EXPECT_FALSE(fs::exists(destination));
}

// The download's server may move it elsewhere, but not onto the phone's own network: the
// refused address is never contacted and the file is left alone.
TEST_F(QVSResumeDownloaderTest, ARedirectOntoThePhonesOwnNetworkFailsTheDownload)
{
    server.on("GET", "/moved.bin", FixtureReply::withStatus(302).header("Location", "/file.bin"));
    server.on("GET", "/file.bin", fileReply(patternBytes(100)));
    server.on("GET", "/private.bin", FixtureReply::withStatus(302).header("Location", "http://10.0.0.1/file.bin"));
    server.on("GET", "/metadata.bin",
              FixtureReply::withStatus(307).header("Location", "http://169.254.169.254/latest/meta-data/"));

    // A redirect that stays on the fixture server is followed, which shows that the refusals below
    // come from the target address and not from redirecting as such.
    auto moved = downloader("/moved.bin");
    moved->start();
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return outcome.successes == 1; }));
    EXPECT_EQ(readDownloaded(destination), patternBytes(100));

    for (const char* path : {"/private.bin", "/metadata.bin"}) {
        SCOPED_TRACE(path);
        // The download before left a file here and a success in the counter; the checks below
        // would see both. Removing a missing file, as on the second pass, is no error.
        fs::remove(destination);
        outcome = {};
        auto refused = downloader(path);
        refused->start();
        ASSERT_TRUE(qvs::test::pumpUntil([&] { return !outcome.failures.empty(); }));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures[0].description, "The redirect leads to an address the app does not reach.");
        EXPECT_FALSE(fs::exists(destination));
    }
}

// The parent folder does not exist, so the temporary file cannot be created. start() then returns
// without a request, and neither callback fires.
TEST_F(QVSResumeDownloaderTest, WithoutATemporaryFileNothingHappens)
{
    temporary = sandbox.root() / "missing-folder" / "partial.bin";
    auto d = downloader();
    d->start();
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_TRUE(outcome.failures.empty());
}

// start() holds the calling thread until the transfer ends, so stop() has to come from a second
// one. A stopped download reports neither success nor failure.
TEST_F(QVSResumeDownloaderTest, StopFromAnotherThreadEndsStartAndKeepsTheBytes)
{
    qvs::test::ReplyLatch neverAnswered;
    server.on("GET", "/file.bin", FixtureReply::text("late").heldBy(neverAnswered));
    writeFile(temporary, "kept");
    auto d = downloader();
    std::thread stopper([&] {
        // Waits until the request has reached the server, so stop() hits a transfer that is under
        // way and not one that has yet to begin.
        server.waitForRequests(1);
        d->stop();
    });
    d->start();
    stopper.join();
    qvs::RunLoop::main().runUntilIdle();

    EXPECT_TRUE(d->isFinish);
    EXPECT_EQ(d->fileWriter, -1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(readDownloaded(temporary), "kept");
}

TEST_F(QVSResumeDownloaderTest, ProgressIsEachChunksShareOfTheAnnouncedLength)
{
    IdleConnection idle;
    auto d = downloader();
    // start() is not used here, so the test hands over the open descriptor that the received data
    // is written to.
    d->fileWriter = ::open(temporary.c_str(), O_CREAT | O_WRONLY, 0644);
    qvs::HttpResponse response{206, "Partial Content", "", {{"Content-Length", "1000"}, {"Accept-Ranges", "bytes"}}};
    d->connectionDidReceiveResponse(idle.connection, response);
    // Against the announced 1000 bytes the chunks give 100 / 1000 = 0.1, then 0.2 and 0.7.
    for (std::size_t chunk : {100, 200, 700})
        d->connectionDidReceiveData(idle.connection, std::string(chunk, 'z'));
    qvs::RunLoop::main().runUntilIdle();

    EXPECT_EQ(d->fileLength, 1000u);
    ASSERT_EQ(outcome.progress.size(), 3u);
    EXPECT_FLOAT_EQ(outcome.progress[0], 0.1f);
    EXPECT_FLOAT_EQ(outcome.progress[1], 0.2f);
    EXPECT_FLOAT_EQ(outcome.progress[2], 0.7f);

    // Without a length every chunk reports 0.
    d->connectionDidReceiveResponse(idle.connection, {206, "Partial Content", "", {{"Accept-Ranges", "bytes"}}});
    d->connectionDidReceiveData(idle.connection, "abc");
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.progress.back(), 0.0f);
    // 1000 bytes from the first three chunks plus the 3 of "abc": the second 206 response did not
    // cut the file.
    EXPECT_EQ(readDownloaded(temporary).size(), 1003u);
}
