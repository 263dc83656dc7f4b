#pragma once
// The section header above list cells on personal pages: a title ("最新案例", "最新帖子", or
// the resident doctors' count) and a "查看全部" link whose arrow button, with its enlarged
// touch area covering the words, calls the receiver's stored call with the header type.

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
}  // namespace qvs

class QVSSelectorTable;

class QVSTableViewCellHeader : public qvs::View {
public:
    enum HeaderType : long { NewestCases = 0, NewestPosts = 1, ResidentDoctors = 2 };

    static constexpr char kCasesTitle[] = "最新案例";
    static constexpr char kPostsTitle[] = "最新帖子";
    // "入驻医生(%ld)"
    static constexpr char kDoctorsPrefix[] = "入驻医生(";
    static constexpr char kDoctorsSuffix[] = ")";
    static constexpr char kCheckAllText[] = "查看全部";
    static constexpr char kArrowPicture[] = "arrows_profile.png";

    QVSTableViewCellHeader(const qvs::Rect& frame, long type);
    ~QVSTableViewCellHeader() override;

    // Type 2 only: "入驻医生(count)".
    void updateDoctorNum(long count);
    // Performs buttonDidOnClick on the receiver with the header type, when both are set and the
    // receiver offers that call.
    void checkAllButtonOnClick();

    // The object whose calls the header may make (not owned), and the name of the call.
    std::weak_ptr<const QVSSelectorTable> receiver;
    std::string buttonDidOnClick;

    long headerType() const { return headerType_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Button>& checkAllButton() const { return checkAllButton_; }

private:
    void initUserInterfaces();

    long headerType_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Button> checkAllButton_;
};
