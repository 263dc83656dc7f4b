#pragma once
// Turns what a detail page shares (QVSShareContent) into the texts that suit the page and the
// platform, and hands them to the social SDK through QVSThirdPartyFactory. The outcome comes
// back later through the delegate: success, or the factory's failure code.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

class QVSShareContent;

class QVSShareContentHandlerDelegate {
public:
    virtual ~QVSShareContentHandlerDelegate() = default;
    virtual void QVSShareContentHandlerSuccess() = 0;
    virtual void QVSShareContentHandlerFail(int code) = 0;
};

class QVSShareContentHandler : public std::enable_shared_from_this<QVSShareContentHandler> {
public:
    // Page types.
    enum PageType : int { DiarySeries = 0, DiaryRecord = 1, CommunityPost = 2 };

    static constexpr std::size_t kContentLimit = 60;  // longer texts are cut...
    static constexpr std::size_t kContentCut = 59;    // ...to this many UTF-16 units
    static constexpr double kShareImageQuality = 0.5;
    static constexpr char kLogoPicture[] = "Quvessa_logo.png";
    // The setting holding the product's web site, shared when a content has no address.
    static constexpr char kSiteAddressSetting[] = "productSiteAddress";
    static constexpr char kSeriesSuffix[] = "变美系列";
    static constexpr char kWeiboSignature[] = "来自@Quvessa";

    // Normalises `content` in place (text cut, address, picture and its file), builds the texts
    // and shares. Unknown page or platform types share nothing and report nothing.
    void shareContent(const std::shared_ptr<QVSShareContent>& content, int pageType, int platType);
    // Writes the picture as a JPEG of quality 0.5 to the share file and answers its path; empty
    // for no picture or when it cannot be written.
    std::string imgPathForShareImage(const qvs::ImagePtr& image);

    void successCallBack();
    void failCallBack(int code);

    // The share file: its own, so that a share never replaces a photo that is being uploaded.
    static std::string sharePicturePath();
    // The text at most kContentLimit units long: longer ones keep their first kContentCut units,
    // one fewer when the cut would split a surrogate pair.
    static std::string cutContent(const std::string& text);
    // What a page shows for a failure code; nothing for a cancel or an unknown code.
    static std::optional<std::string> failureMessage(int code);

    // Not retained.
    QVSShareContentHandlerDelegate* delegate = nullptr;
};
