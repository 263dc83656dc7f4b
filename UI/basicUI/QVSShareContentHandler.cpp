/*
 * Prepares one share in a fixed order: the content object is normalised in place, its picture is
 * written to a file in the temporary folder, the texts are chosen by page and platform, and the
 * factory gets the result with two callbacks. The caller's object therefore keeps the cut text,
 * the filled-in address and the new picture path after the call. The callbacks hold the handler
 * weakly and end in successCallBack or failCallBack, which pass the outcome to the delegate if one
 * is set.
 */
#include "UI/basicUI/QVSShareContentHandler.h"

#include <filesystem>

#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "basicframework/ImageExtension.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSShareContent.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Utf16.h"

namespace {

constexpr char kSharePictureFile[] = "sharePic.jpg";

bool shareCutIsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// T of the texts: a series title loses everything from its first "第" and gains the suffix.
std::string shareTitleForPage(const std::string& title, int pageType) {
    if (pageType != QVSShareContentHandler::DiarySeries) return title;
    // When the title has no "第", find answers npos and substr keeps the whole title, so only the
    // suffix is added.
    std::string cut = title.substr(0, title.find("第"));
    return cut + " " + QVSShareContentHandler::kSeriesSuffix;
}

}  // namespace

std::string QVSShareContentHandler::sharePicturePath() {
    return (std::filesystem::path(QVSSandbox::tmpPath()) / kSharePictureFile).string();
}

std::string QVSShareContentHandler::cutContent(const std::string& text) {
    std::u16string units = qvs::utf16::fromUtf8(text);
    // A text of 60 units passes unchanged, while one of 61 is cut to 59.
    if (units.size() <= kContentLimit) return text;
    std::size_t keep = kContentCut;
    // units[58] is the last unit kept. If it opens a surrogate pair, its partner at index 59 would
    // be lost, so only 58 units stay.
    if (shareCutIsHighSurrogate(units[keep - 1])) --keep;
    return qvs::utf16::toUtf8(std::u16string_view(units).substr(0, keep));
}

std::optional<std::string> QVSShareContentHandler::failureMessage(int code) {
    switch (code) {
    case QVSThirdPartyFactory::ShareFailed:
    case QVSThirdPartyFactory::ShareQQFailed:
        return "分享失败";
    case QVSThirdPartyFactory::ShareWeiboMissing:
        return "请先安装微博";
    case QVSThirdPartyFactory::ShareWeChatMissing:
        return "请先安装微信";
    default:
        return std::nullopt;
    }
}

std::string QVSShareContentHandler::imgPathForShareImage(const qvs::ImagePtr& image) {
    if (!image) return {};
    return ImageExtension::writeJPEGFile(image, kShareImageQuality, sharePicturePath()).value_or(std::string());
}

void QVSShareContentHandler::shareContent(const std::shared_ptr<QVSShareContent>& content, int pageType,
                                          int platType) {
    if (!content) return;
    content->content = cutContent(content->content);
    // An address made of blanks counts as missing.
    if (StringExtension::trim(content->url).empty())
        content->url = qvs::Settings::shared().string(kSiteAddressSetting);
    if (!content->image) content->image = qvs::Image::named(kLogoPicture);
    content->imagePath = imgPathForShareImage(content->image);

    // This check comes after the normalising, so an unknown page type still leaves the content
    // changed and the picture written.
    if (pageType < DiarySeries || pageType > CommunityPost) return;
    std::string title = shareTitleForPage(content->title, pageType);
    std::string text;
    std::string description;
    switch (platType) {
    case QVSThirdPartyFactory::Weibo:
        if (pageType == DiarySeries)
            text = title + kSeriesSuffix + content->url + kWeiboSignature;
        else
            text = title + " " + "" + " " + content->url + " " + kWeiboSignature;
        break;
    case QVSThirdPartyFactory::WeChatSession:
    case QVSThirdPartyFactory::QQFriend:
    case QVSThirdPartyFactory::QZone:
        text = content->content;
        description = content->content;
        break;
    case QVSThirdPartyFactory::WeChatTimeline:
        text = content->content;
        break;
    default:
        return;
    }
    // The answer may come after the page (and its handler) is gone.
    std::weak_ptr<QVSShareContentHandler> weak = weak_from_this();
    // weak_from_this gives an empty pointer unless a shared_ptr owns the handler; without such an
    // owner both callbacks do nothing.
    QVSThirdPartyFactory::defaultFactory().shareContent(
        platType, text, content->imagePath, title, content->url, description,
        [weak] {
            if (auto self = weak.lock()) self->successCallBack();
        },
        [weak](int code) {
            if (auto self = weak.lock()) self->failCallBack(code);
        });
}

void QVSShareContentHandler::successCallBack() {
    if (delegate) delegate->QVSShareContentHandlerSuccess();
}

void QVSShareContentHandler::failCallBack(int code) {
    if (delegate) delegate->QVSShareContentHandlerFail(code);
}
