#include "basicframework/QVSDBFramework/QVSResumeDownloader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/RunLoop.h"

namespace fs = std::filesystem;

namespace {

constexpr long kPartialContent = 206;
constexpr double kRunSlice = 3600;  // the loop is asked again after this long; a download may take longer

qvs::HttpError fileError(int code, const std::string& what)
{
    return {QVSResumeDownloader::kErrorDomain, code, what + ": " + std::strerror(code), {}};
}

// The leading decimal number of a header value, as a long long value reads it; 0 when none.
std::uint64_t leadingNumber(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    std::uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        std::uint64_t next = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (next < value)
            return UINT64_MAX;
        value = next;
    }
    return value;
}

// Moves the finished file into place. Like the system's file manager, an existing destination
// is not replaced.
std::optional<qvs::HttpError> moveFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (fs::exists(to, ec))
        return fileError(EEXIST, "Could not move the download to " + to);
    fs::rename(from, to, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(from, to, ec);
        if (!ec)
            fs::remove(from, ec);
    }
    if (ec)
        return fileError(ec.value(), "Could not move the download to " + to);
    return std::nullopt;
}

}  // namespace

QVSResumeDownloader::QVSResumeDownloader(std::string url, std::string destination, std::string temporary)
    : downloadURL(std::move(url)), downloadPath(std::move(destination)), temPath(std::move(temporary))
{
}

std::unique_ptr<QVSResumeDownloader> QVSResumeDownloader::downloadFile(std::string url, std::string destination,
                                                                       std::string temporary)
{
    return std::make_unique<QVSResumeDownloader>(std::move(url), std::move(destination), std::move(temporary));
}

QVSResumeDownloader::~QVSResumeDownloader()
{
    connect.reset();
    ended_.reset();
    closeFile();
}

void QVSResumeDownloader::start()
{
    qvs::RunLoop loop;
    {
        std::lock_guard lock(loopMutex_);
        isFinish = false;
        if (!fs::exists(temPath)) {
            int created = ::open(temPath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (created < 0)
                return;
            ::close(created);
        }
        closeFile();
        fileWriter = ::open(temPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (fileWriter < 0)
            return;
        off_t offset = ::lseek(fileWriter, 0, SEEK_END);
        qvs::UrlRequest request;
        request.url = downloadURL;
        request.headers.set("Range", "bytes=" + std::to_string(offset < 0 ? 0 : offset) + "-");
        loop_ = &loop;
        connect = std::make_unique<qvs::UrlConnection>(std::move(request), this, loop);
    }
    while (connect && !isFinish)
        loop.runUntil([this] { return !connect || isFinish; }, kRunSlice);
    {
        std::lock_guard lock(loopMutex_);
        loop_ = nullptr;
    }
    // A stopped transfer still has its connection: it goes with the loop its events were for.
    connect.reset();
    ended_.reset();
}

void QVSResumeDownloader::stop()
{
    std::lock_guard lock(loopMutex_);
    auto halt = [this] {
        if (connect)
            connect->cancel();
        dropConnection();
        isFinish = true;
        closeFile();
    };
    if (loop_ && !loop_->isLoopThread())
        loop_->post(halt);
    else
        halt();
}

void QVSResumeDownloader::connectionDidReceiveResponse(qvs::UrlConnection&, const qvs::HttpResponse& response)
{
    // An error page is not the file: the temporary file keeps what it had.
    if (response.statusCode >= 400) {
        finishWithError({qvs::kHttpStatusErrorDomain, response.statusCode,
                         "The server answered " + std::to_string(response.statusCode) + ".", response.headers});
        return;
    }
    if (!response.headers.empty())
        fileLength = leadingNumber(response.headers.value("Content-Length"));
    // Only a partial reply continues the file; any other reply is the whole file from its start,
    // so what was there goes, rather than leaving an old tail behind the new bytes.
    if (response.statusCode != kPartialContent && fileWriter >= 0) {
        ::lseek(fileWriter, 0, SEEK_SET);
        if (::ftruncate(fileWriter, 0) != 0)
            finishWithError(fileError(errno, "Could not restart " + temPath));
    }
}

void QVSResumeDownloader::connectionDidReceiveData(qvs::UrlConnection&, std::string_view data)
{
    if (isFinish)
        return;
    for (std::size_t written = 0; written < data.size();) {
        ssize_t n = fileWriter < 0 ? -1 : ::write(fileWriter, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            finishWithError(fileError(fileWriter < 0 ? EBADF : errno, "Could not write " + temPath));
            return;
        }
        written += static_cast<std::size_t>(n);
    }
    if (progressBlock) {
        // The share of the announced length that this chunk carries.
        float fraction = fileLength == 0 ? 0.0f : static_cast<float>(static_cast<double>(data.size()) / fileLength);
        qvs::RunLoop::main().post([block = progressBlock, fraction] { block(fraction); });
    }
}

void QVSResumeDownloader::connectionDidFailWithError(qvs::UrlConnection&, const qvs::HttpError& error)
{
    fail(error);
}

void QVSResumeDownloader::fail(const qvs::HttpError& error)
{
    isFinish = true;
    dropConnection();
    postFailure(error);
    closeFile();
}

void QVSResumeDownloader::connectionDidFinishLoading(qvs::UrlConnection&)
{
    isFinish = true;
    dropConnection();
    closeFile();
    // Success only once the file is where it was asked to go.
    if (auto error = moveFile(temPath, downloadPath)) {
        postFailure(*error);
        return;
    }
    if (successBlock)
        qvs::RunLoop::main().post([block = successBlock] { block(); });
}

void QVSResumeDownloader::finishWithError(const qvs::HttpError& error)
{
    if (connect)
        connect->cancel();
    fail(error);
}

void QVSResumeDownloader::closeFile()
{
    if (fileWriter >= 0)
        ::close(fileWriter);
    fileWriter = -1;
}

void QVSResumeDownloader::postFailure(const qvs::HttpError& error)
{
    if (failBlock)
        qvs::RunLoop::main().post([block = failBlock, error] { block(error); });
}

void QVSResumeDownloader::dropConnection()
{
    if (connect)
        ended_ = std::move(connect);
}
