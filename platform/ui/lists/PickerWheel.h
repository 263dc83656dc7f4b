#pragma once
// One spinning column of a picker: rows of titles on a wheel whose position (in rows) says
// which row sits on the selection band. A finger drags it (the rows follow the finger, pulled
// half as far past the ends); released, it keeps the finger's speed, slows down evenly and
// stops exactly on the row nearest to where it would glide, inside the rows. A tap on a row
// above or below the band spins that row onto it. When a wheel the user moved comes to rest,
// the row becomes the selection and `onSettle` hears it once (also when it came back to the
// row it left, as the phone tells). All motion
// runs in frames of kFrameInterval on the run loop's clock. The rows out of reach (`isDimmed`)
// are drawn faint; the owner decides what settling there means.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/View.h"

namespace qvs {

class GestureRecognizer;
class Label;

class PickerWheel : public View {
public:
    static constexpr double kFrameInterval = 1.0 / 60;
    // Seconds a released wheel glides per point per second of speed: it travels half a second
    // of its release speed, as the phone's normal deceleration does.
    static constexpr double kGlideSeconds = 0.5;
    // Shortest and longest spin; a tap spins for kTapSpinDuration.
    static constexpr double kMinSpinDuration = 0.15;
    static constexpr double kMaxSpinDuration = 3;
    static constexpr double kTapSpinDuration = 0.3;
    // Slower than this (rows per second) at lift-off, the wheel only snaps to the nearest row.
    static constexpr double kMinGlideSpeed = 1;
    // Past the ends the rows follow the finger this much.
    static constexpr double kEdgeResistance = 0.5;
    static constexpr double kSelectedFontSize = 21;
    static constexpr double kRowFontSize = 17;

    // With its pan and tap recognizers (they hold the wheel weakly).
    static std::shared_ptr<PickerWheel> make(double rowHeight);
    explicit PickerWheel(double rowHeight);
    ~PickerWheel() override;

    std::function<std::string(long row)> titleForRow;
    std::function<bool(long row)> isDimmed;
    std::function<void(long row)> onSettle;

    long rowCount() const { return rowCount_; }
    // Keeps the selection inside the rows (-1 with none); redraws the titles.
    void setRowCount(long count);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // -1 without rows. The row the wheel last came to rest on (or was set to), not the one
    // passing the band while it spins.
    long selectedRow() const { return rowCount_ > 0 ? selected_ : -1; }
    // By code: tells no one. Animated, the wheel spins there.
    void selectRow(long row, bool animated);
    // Rows from the first to the one on the band, fractional while it moves.
    double position() const { return position_; }
    bool isMoving() const { return timer_ != 0 || dragging_; }
    // The titles are read again.
    void reloadTitles();

    void layoutSubviews() override;
    // A finger coming down stops a spinning wheel where it is; lifted without a drag or a tap
    // on another row, the wheel settles on the row nearest the band.
    void touchesBegan(const TouchList& touches, const Event* event) override;
    void touchesEnded(const TouchList& touches, const Event* event) override;
    void touchesCancelled(const TouchList& touches, const Event* event) override;

private:
    void letGo();
    void handlePan(GestureRecognizer& recognizer);
    void handleTap(GestureRecognizer& recognizer);
    // From the position now to `row` in `duration` seconds, slowing evenly to a stop.
    void spinTo(long row, double duration, bool report);
    void step();
    void stop();
    void setPosition(double position);
    void showRows();

    double rowHeight_;
    long rowCount_ = 0;
    long selected_ = 0;
    double position_ = 0;

    bool dragging_ = false;
    double dragStart_ = 0;      // position when the finger took the wheel
    RunLoop::TimerId timer_ = 0;
    double spinFrom_ = 0, spinTo_ = 0, spinStart_ = 0, spinDuration_ = 0;
    long target_ = 0;
    bool report_ = false;
    bool caught_ = false;       // stopped by a finger that is still down

    std::vector<std::shared_ptr<Label>> labels_;
};

}  // namespace qvs
