#pragma once
// Downloads one URL into a temporary file that survives an interrupted download, asking with
// "Range" for what is still missing, and moves the finished file to its destination. start()
// blocks its caller, spinning a run loop of its own until the transfer ends; the callbacks are
// posted to the main thread, so when start() runs there they run after it has returned.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/net/UrlConnection.h"

namespace qvs {
class RunLoop;
}

class QVSResumeDownloader : public qvs::UrlConnectionDelegate {
public:
    using ProgressBlock = std::function<void(float fraction)>;
    using FailBlock = std::function<void(const qvs::HttpError& error)>;
    using SuccessBlock = std::function<void()>;

    // Errors of the downloader's own (the finished file could not be moved, the temporary file
    // could not be written); the code is the system's errno.
    static constexpr const char* kErrorDomain = "QVSResumeDownloaderErrorDomain";

    QVSResumeDownloader(std::string downloadURL, std::string downloadPath, std::string temPath);
    static std::unique_ptr<QVSResumeDownloader> downloadFile(std::string downloadURL, std::string downloadPath,
                                                             std::string temPath);
    ~QVSResumeDownloader() override;
    QVSResumeDownloader(const QVSResumeDownloader&) = delete;
    QVSResumeDownloader& operator=(const QVSResumeDownloader&) = delete;

    // Begins or continues the download; returns when it has ended, failed or been stopped.
    // Without a temporary file that can be created it returns at once and calls nothing.
    void start();
    // From any thread: cancels the transfer and closes the file; the temporary file keeps what
    // has arrived, and a later start() continues from there.
    void stop();

    // The connection's events (on start()'s thread).
    void connectionDidReceiveResponse(qvs::UrlConnection& connection, const qvs::HttpResponse& response) override;
    void connectionDidReceiveData(qvs::UrlConnection& connection, std::string_view data) override;
    void connectionDidFailWithError(qvs::UrlConnection& connection, const qvs::HttpError& error) override;
    void connectionDidFinishLoading(qvs::UrlConnection& connection) override;

    std::string downloadURL;
    std::string downloadPath;
    std::string temPath;
    // The open temporary file while a download runs; -1 otherwise.
    int fileWriter = -1;
    // The running transfer, or nothing.
    std::unique_ptr<qvs::UrlConnection> connect;
    std::atomic<bool> isFinish{false};
    // The "Content-Length" of the last response.
    std::uint64_t fileLength = 0;
    ProgressBlock progressBlock;
    FailBlock failBlock;
    SuccessBlock successBlock;

private:
    void fail(const qvs::HttpError& error);
    // A failure of our own: the transfer is cancelled first.
    void finishWithError(const qvs::HttpError& error);
    void closeFile();
    void postFailure(const qvs::HttpError& error);
    // Ends the transfer; the connection is destroyed after its event has returned.
    void dropConnection();

    std::mutex loopMutex_;
    qvs::RunLoop* loop_ = nullptr;  // start()'s loop while it runs
    std::unique_ptr<qvs::UrlConnection> ended_;
};
