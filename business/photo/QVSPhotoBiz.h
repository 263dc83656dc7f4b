#pragma once
// Every picture the app stores on the picture host goes through here: a single upload (avatar
// pictures, type 2), answering with a picture record, and a batch upload (photos of posts,
// comments, diary records and operations, type 0), sending the photos strictly one after
// another and answering with the server's results in photo order or with the index of the
// first photo that failed. Main thread only.
//
// Each photo is scaled to the upload width and written to the one upload file before it is
// sent, and the transfer reads that file when it starts. So uploads never overlap: an upload
// or a job asked for while another is running waits its turn and starts when the running one
// has answered. The batch posts no server-error notification; its callers decide.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"
#include "platform/graphics/Image.h"

class QVSPicBean;

// The photos of one job, in order.
using QVSPhotoList = std::vector<qvs::ImagePtr>;

class QVSPhotoBiz : public QVSBasicBiz {
public:
    // Upload types the server knows.
    static constexpr unsigned kBatchUploadType = 0;
    static constexpr unsigned kSingleUploadType = 2;

    using PicBlock = std::function<void(long code, const std::shared_ptr<QVSPicBean>& pic)>;
    // Results: the replies' "obj" values as received, one per uploaded photo, in photo order
    // (a JSON array). The list handed over is the caller's own copy.
    using BatchSuccessBlock = std::function<void(long code, const nlohmann::json& results)>;
    // The index of the photo that failed and the results of the photos before it.
    using BatchFailBlock = std::function<void(long index, const nlohmann::json& results)>;

    static QVSPhotoBiz& shareInstance();

    // Single upload of type 2. success(0, the picture record); a refusal gives
    // failure(code, nothing) with the server's message posted, a reply without JSON or a photo
    // that cannot be written failure(0, nothing), an engine error failure(its code, it); the
    // last two post the generic text.
    void uploadPhoto(const qvs::ImagePtr& image, PicBlock success, QVSFailBlock fail);
    // Starts a batch job of type 0. A job without photos succeeds with an empty list.
    void uploadPhotos(const QVSPhotoList& photos, BatchSuccessBlock success, BatchFailBlock fail);
    // The job's step: uploads the photo at currentIndex(). The service calls it itself; outside
    // a job, or while a step waits for its reply, it does nothing.
    void uploadPhotoByBatch();

    // The running (or last) job.
    const QVSPhotoList& uploadPhotos() const { return uploadPhotos_; }
    const nlohmann::json& imgURLs() const { return *imgURLs_; }
    std::int32_t currentIndex() const { return currentIndex_; }
    const BatchSuccessBlock& successBlock() const { return successBlock_; }
    void setSuccessBlock(BatchSuccessBlock block) { successBlock_ = std::move(block); }
    const BatchFailBlock& failBlock() const { return failBlock_; }
    void setFailBlock(BatchFailBlock block) { failBlock_ = std::move(block); }

    // Tests: forgets the job and what waits, as at launch.
    void resetForTesting();

private:
    QVSPhotoBiz();

    // Runs `start` now when nothing is uploading, else when the running upload has answered.
    void whenIdle(std::function<void()> start);
    // The running upload has answered: the next one waiting starts.
    void finished();
    void startJob(const QVSPhotoList& photos, BatchSuccessBlock success, BatchFailBlock fail);
    void endJob(bool succeeded);

    QVSPhotoList uploadPhotos_;
    std::shared_ptr<nlohmann::json> imgURLs_;  // a JSON array
    std::int32_t currentIndex_ = 0;
    BatchSuccessBlock successBlock_;
    BatchFailBlock failBlock_;

    bool jobRunning_ = false;
    bool stepInFlight_ = false;
    bool uploading_ = false;  // a single upload or a job holds the upload file
    std::deque<std::function<void()>> waiting_;
    // Tells replies of a job dropped by resetForTesting() from those of the current one.
    std::uint64_t generation_ = 0;
};
