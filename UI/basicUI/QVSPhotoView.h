#pragma once
// The pictures of a diary card, a day record or a post, in two forms. The strip is one row of
// square thumbnails (3 or 4) from addresses or in-memory pictures, with a placeholder until a
// download arrives and a 1-second fade-in for pictures that came from the network. The picture
// block stacks every picture at full width, each followed by its description as styled HTML,
// and takes the height of what it shows. A tap on a picture goes to the delegate with the
// picture views and the tapped index, so that the cell can open the photo viewer.
//
// Outside data sets the sizes: a picture without a usable width shows as a square, and a list
// longer than the views made for it shows its first pictures only. A block makes views for nine
// pictures at most (a record, a post or a comment is written with nine), and its placeholders
// are shared pictures (QVSTypeConverter::getPlaceHolderImage), whatever a list sent holds.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "basicframework/QVSContentLimits.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/HtmlLabel.h"
#include "platform/ui/view/View.h"

namespace qvs {
class GestureRecognizer;
class ImageView;
}  // namespace qvs

class QVSPicBean;
class QVSPhotoView;

using QVSImageViews = std::vector<std::shared_ptr<qvs::ImageView>>;
// An entry of the strip: a picture in memory or its address.
using QVSPhotoEntry = std::variant<qvs::ImagePtr, std::string>;

class QVSPhotoViewDelegate {
public:
    virtual ~QVSPhotoViewDelegate() = default;
    // A picture was tapped: the views to fly from and the index of the tapped one.
    virtual void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) {
        (void)photoView;
        (void)imgViews;
        (void)index;
    }
    // A link inside a picture description was tapped.
    virtual void QVSPhotoViewRichTextClick(const std::string& link, int type) {
        (void)link;
        (void)type;
    }
};

class QVSPhotoView : public qvs::View, public qvs::HtmlLabelDelegate, public VexEmojiLabelDelegate {
public:
    static constexpr int kStripType3 = 0;
    static constexpr int kStripType4 = 1;
    static constexpr int kBlockType = 2;
    static constexpr int kBlockDefaultCount = QVSContentLimits::kMaxPhotos;
    static constexpr double kImageOffset = 3;
    static constexpr double kCornerRadius = 4;
    static constexpr double kBigPlaceholderMinHeight = 98;
    static constexpr char kBigPlaceholder[] = "pic_m.png";
    static constexpr char kSmallPlaceholder[] = "pic_s.png";
    static constexpr char kFadeKey[] = "picDownload";
    static constexpr double kFadeDuration = 1.0;
    static constexpr double kBlockGap = 20;
    static constexpr double kJustNowGap = 10.5;
    static constexpr double kDescriptionFontSize = 15;
    static constexpr char kDescriptionColor[] = "#585858";
    static constexpr char kBlockBackground[] = "#c8c8c8";
    // Keys of the URL dictionaries of setUpPostImageDicsOld().
    static constexpr char kPicDicURL[] = "_kQVSLiveDetailInfoPicDicURL_";
    static constexpr char kPicDicWidth[] = "_kQVSLiveDetailInfoPicDicWidth_";
    static constexpr char kPicDicHeight[] = "_kQVSLiveDetailInfoPicDicHeight_";

    // A strip of 3 (0) or 4 (1), or a block of 9 (2). Null for any other type.
    static std::shared_ptr<QVSPhotoView> initWithFrameWithType(const qvs::Rect& frame, int type);
    // A block for `count` pictures (at most kBlockDefaultCount); only type 2. Null otherwise.
    static std::shared_ptr<QVSPhotoView> initWithFrameWithTypeNum(const qvs::Rect& frame, int type, int count);
    // A strip of 3 with viewType 0 (initWithFrame:, initWithPostStyleFrame:).
    static std::shared_ptr<QVSPhotoView> initWithFrame(const qvs::Rect& frame);
    static std::shared_ptr<QVSPhotoView> initWithPostStyleFrame(const qvs::Rect& frame) { return initWithFrame(frame); }
    // An empty view remembering the count only.
    static std::shared_ptr<QVSPhotoView> initWithPostStyleFramePicNum(const qvs::Rect& frame, int count);

    explicit QVSPhotoView(const qvs::Rect& frame);
    ~QVSPhotoView() override;

    // Strip: fills the slots in order; an empty list changes nothing.
    void setUpImages(const std::vector<QVSPhotoEntry>& images);
    // Block: the beans' pictures and descriptions; sets the height.
    void setUpPostImageDics(const std::vector<std::shared_ptr<QVSPicBean>>& beans);
    // Block of in-memory pictures (a record being sent); sets the height.
    void setUpPostImageDicsJustNow(const std::vector<qvs::ImagePtr>& images);
    // Block without descriptions from URL dictionaries (kPicDic* keys).
    void setUpPostImageDicsOld(const nlohmann::json& dics);
    // VexEmojiLabelDelegate: a link passes on to the delegate; the other touches mean nothing here.
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel&) override {}

    // HtmlLabelDelegate: a tappable red label over each link of a description.
    std::shared_ptr<qvs::View> viewForLink(qvs::HtmlLabel& label, const qvs::HtmlLink& link,
                                           const qvs::Rect& frame) override;

    int viewType = 0;
    QVSPhotoViewDelegate* delegate = nullptr;  // not owned
    int imageNum() const { return imageNum_; }
    double imageOffset() const { return kImageOffset; }
    double imageWidth() const { return imageWidth_; }
    const std::string& placeHolderURL() const { return placeHolderURL_; }
    const QVSImageViews& imgViews() const { return imgViews_; }
    const std::vector<QVSPhotoEntry>& loadImages() const { return loadImages_; }
    const QVSImageViews& callBackImgs() const { return callBackImgs_; }
    const QVSImageViews& picArray() const { return picArray_; }
    const std::vector<std::shared_ptr<qvs::HtmlLabel>>& titleLabelArray() const { return titleLabelArray_; }

    // The height of a picture shown `width` wide, from its size; a square without a usable size.
    static double fittedHeight(double width, double pictureWidth, double pictureHeight);
    // Loads into the view, fading in what came from the network (cached pictures show at once).
    static void loadWithFade(const std::shared_ptr<qvs::ImageView>& view, const std::string& url,
                             qvs::ImagePtr placeholder);

private:
    void makeStrip(int count);
    void makeBlock(int count);
    std::shared_ptr<qvs::ImageView> makeBlockImageView(const qvs::Rect& frame);
    void addTapRecognizer(qvs::ImageView& view);
    void viewOnTap(qvs::GestureRecognizer& recognizer);
    // Reused image views of the in-memory and URL-dictionary blocks, laid out top down.
    double layoutStackedPictures(const std::vector<qvs::Size>& sizes);

    int imageNum_ = 0;
    double imageWidth_ = 0;
    std::string placeHolderURL_;
    QVSImageViews imgViews_;
    std::vector<QVSPhotoEntry> loadImages_;
    QVSImageViews callBackImgs_;
    QVSImageViews picArray_;
    std::vector<std::shared_ptr<qvs::HtmlLabel>> titleLabelArray_;
    QVSImageViews stackedViews_;
};
