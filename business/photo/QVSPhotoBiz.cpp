/*
 * Runs uploads one at a time behind the flag uploading_: whenIdle() takes it, and finished()
 * releases it or passes it to the next waiting closure. A single upload keeps its callbacks in its
 * reply closures. A batch keeps its state in members and advances when each reply calls
 * uploadPhotoByBatch() again. Reply closures compare their captured generation with generation_
 * before touching anything.
 */
#include "business/photo/QVSPhotoBiz.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/ImageExtension.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/community/QVSPicBean.h"
#include "business/photo/QVSPhotoRequest.h"

using nlohmann::json;

namespace {

// No JSON, or JSON that is no envelope (a list, a text "code"): no reply at all.
bool noReply(const QVSServerEnvelope& envelope) { return envelope.missing || envelope.malformed; }
// A JSON null counts as absent, so code 0 with a null "obj" is treated as a failure by single and
// batch uploads alike.
bool hasObj(const QVSServerEnvelope& envelope) { return envelope.obj && !envelope.obj->is_null(); }

// Writes the photo to the upload file; nothing when it cannot be written.
std::optional<std::string> writeUploadFile(const qvs::ImagePtr& photo) {
    auto path = ImageExtension::filePathWithServerSize(photo, ImageExtension::kServerSize);
    if (!path || path->empty()) return std::nullopt;
    return path;
}

json pictureFiles(const std::string& path) { return {{QVSPhotoRequest::kPictureField, path}}; }

}  // namespace

// Starts as an empty array, not a JSON null, so a job without photos hands out a list.
QVSPhotoBiz::QVSPhotoBiz() : imgURLs_(std::make_shared<json>(json::array())) {}

QVSPhotoBiz& QVSPhotoBiz::shareInstance() {
    static QVSPhotoBiz* instance = new QVSPhotoBiz;  // lives until the process ends
    return *instance;
}

// The flag is set before start() runs because start() may end at once, for instance when the photo
// cannot be written, and call finished() itself. Setting it afterwards would leave the queue
// blocked.
void QVSPhotoBiz::whenIdle(std::function<void()> start) {
    if (uploading_) {
        waiting_.push_back(std::move(start));
        return;
    }
    uploading_ = true;
    start();
}

// Must run once for each closure started. The next closure leaves the queue before it runs, since
// it may re-enter this method: with B and C waiting, a B whose photo cannot be written starts C
// from inside B's own call.
void QVSPhotoBiz::finished() {
    uploading_ = false;
    if (waiting_.empty()) return;
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    uploading_ = true;
    next();
}

// --- Single upload ---

void QVSPhotoBiz::uploadPhoto(const qvs::ImagePtr& image, PicBlock success, QVSFailBlock fail) {
    whenIdle([this, image, success = std::move(success), fail = std::move(fail)] {
        // Taken when the upload's turn comes, not when it was asked for.
        const auto generation = generation_;
        // Writing waits for the turn too, because an earlier write would replace the file the
        // running upload is still reading.
        auto path = writeUploadFile(image);
        if (!path) {  // nothing is sent rather than a stale or missing file
            if (fail) fail(0, nullptr);
            postServerErrorMessage(nullptr, 0);
            return finished();
        }
        auto onReply = [this, generation, success, fail](const json* reply, const qvs::HttpResponse*) {
            // A stale reply must not reach finished() either, or it would release the flag held by
            // a newer upload.
            if (generation != generation_) return;
            auto envelope = QVSServerEnvelope::read(reply);
            if (noReply(envelope)) {
                if (fail) fail(0, nullptr);
                postServerErrorMessage(nullptr, 0);
            } else if (envelope.code != 0 || !hasObj(envelope)) {
                // This also covers code 0 without a usable "obj", so a failure block can receive
                // code 0 here.
                if (fail) fail(envelope.code, nullptr);
                postServerErrorMessage(envelope.message, envelope.code);
            } else if (success) {
                success(0, std::make_shared<QVSPicBean>(envelope.obj));
            }
            // Called after the blocks, so an upload requested inside one of them joins the end of
            // the queue instead of overtaking those already waiting.
            finished();
        };
        auto onError = [this, generation, fail](const QVSNetworkError& error, const qvs::HttpResponse*) {
            if (generation != generation_) return;
            if (fail) fail(error.code(), &error);
            postServerErrorMessage(nullptr, 0);
            finished();
        };
        // The request object ends with this scope, so the closures hold what they need by value,
        // plus this, which lives as long as the process.
        QVSPhotoRequest request;
        request.requestUploadPhotoData(pictureFiles(*path), kSingleUploadType, std::move(onReply), std::move(onError));
    });
}

// --- Batch upload ---

void QVSPhotoBiz::uploadPhotos(const QVSPhotoList& photos, BatchSuccessBlock success, BatchFailBlock fail) {
    // The photo list is copied into the closure, so the caller may change its own list while the
    // job waits.
    whenIdle([this, photos, success = std::move(success), fail = std::move(fail)] { startJob(photos, success, fail); });
}

// Members are replaced only when the job's turn comes, so the previous job's photos and results
// stay readable until then.
void QVSPhotoBiz::startJob(const QVSPhotoList& photos, BatchSuccessBlock success, BatchFailBlock fail) {
    uploadPhotos_.clear();
    imgURLs_->clear();
    successBlock_ = std::move(success);
    failBlock_ = std::move(fail);
    uploadPhotos_.insert(uploadPhotos_.end(), photos.begin(), photos.end());
    currentIndex_ = 0;
    jobRunning_ = true;
    // Must come before the first step, which would find index 0 outside an empty list and report a
    // failure.
    if (uploadPhotos_.empty()) return endJob(true);
    uploadPhotoByBatch();
}

void QVSPhotoBiz::uploadPhotoByBatch() {
    // Without the stepInFlight_ check, a call from outside would send the current photo twice.
    if (!jobRunning_ || stepInFlight_) return;
    if (currentIndex_ < 0 || static_cast<std::size_t>(currentIndex_) >= uploadPhotos_.size()) return endJob(false);
    auto path = writeUploadFile(uploadPhotos_[currentIndex_]);
    if (!path) return endJob(false);

    const auto generation = generation_;
    auto onReply = [this, generation](const json* reply, const qvs::HttpResponse*) {
        if (generation != generation_) return;
        // Cleared before going on, since the next step would otherwise stop at its own guard.
        stepInFlight_ = false;
        auto envelope = QVSServerEnvelope::read(reply);
        // The index has not moved yet, so it names the failing photo: if the second of three is
        // refused, the block gets index 1 and one result.
        if (noReply(envelope) || envelope.code != 0 || !hasObj(envelope)) return endJob(false);
        imgURLs_->push_back(*envelope.obj);
        // Checked before the increment, so a finished job of three photos leaves the index at 2,
        // not 3.
        if (static_cast<std::size_t>(currentIndex_) + 1 == uploadPhotos_.size()) return endJob(true);
        ++currentIndex_;
        uploadPhotoByBatch();  // the file has been sent: the next photo may replace it
    };
    auto onError = [this, generation](const QVSNetworkError&, const qvs::HttpResponse*) {
        if (generation != generation_) return;
        stepInFlight_ = false;
        endJob(false);
    };
    // Set before sending; set afterwards, it would undo the clearing done by a reply that arrived
    // during the call.
    stepInFlight_ = true;
    QVSPhotoRequest request;
    request.requestUploadPhotoData(pictureFiles(*path), kBatchUploadType, std::move(onReply), std::move(onError));
}

// The job is marked as over before its block runs, so a step called from the block does nothing.
// finished() comes last, which makes a job started in the block wait until the block has returned.
void QVSPhotoBiz::endJob(bool succeeded) {
    jobRunning_ = false;
    // The callbacks stay stored until the next job; a callback may start that job or replace
    // them, so each runs from a copy, with a copy of the results.
    const json results = *imgURLs_;
    if (succeeded) {
        if (auto block = successBlock_) block(0, results);
    } else {
        if (auto block = failBlock_) block(currentIndex_, results);
    }
    finished();
}

void QVSPhotoBiz::resetForTesting() {
    // Counted up and never set back, so replies still on their way cannot match a later upload.
    // Their blocks, and those of waiting uploads, are dropped without being called.
    ++generation_;
    uploadPhotos_.clear();
    imgURLs_->clear();
    currentIndex_ = 0;
    successBlock_ = nullptr;
    failBlock_ = nullptr;
    jobRunning_ = false;
    stepInFlight_ = false;
    uploading_ = false;
    waiting_.clear();
}
