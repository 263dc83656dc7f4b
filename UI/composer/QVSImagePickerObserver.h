#pragma once
// One wait for the picked-image notification, as a screen that opens the camera or the crop
// screen keeps it: registered just before presenting, removed at the first photo (the handler
// then runs once) and also when the user cancels the camera or the crop it is attached to,
// so a later photo never reaches a screen that stopped waiting.

#include <cstdint>
#include <functional>
#include <memory>

class KrelImageCropViewController;
class QVSImagePickerController;
struct QVSImagePickerInfo;

class QVSImagePickerObserver : public std::enable_shared_from_this<QVSImagePickerObserver> {
public:
    using Handler = std::function<void(const QVSImagePickerInfo& info, const void* sender)>;

    // Registered at once.
    static std::shared_ptr<QVSImagePickerObserver> observe(Handler handler);
    ~QVSImagePickerObserver();

    // Cancelling this screen ends the wait.
    void attach(QVSImagePickerController& camera);
    void attach(KrelImageCropViewController& crop);
    void stop();
    bool isObserving() const { return observing_; }

private:
    explicit QVSImagePickerObserver(Handler handler) : handler_(std::move(handler)) {}
    void start();

    Handler handler_;
    std::uint64_t token_ = 0;
    bool observing_ = false;
};
