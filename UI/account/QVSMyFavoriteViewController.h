#pragma once
// "我喜欢的": what the signed-in user liked, on two pages under a tab strip: the liked diaries
// ("变美记") and the liked posts ("帖子"). Each page is a whole list screen of its own, with its
// requests, paging and empty-list view, and loads its first page when its view first shows.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"

class QVSDisgussTabViewController;
class QVSLiveViewController;
class QVSScrollViewController;

class QVSMyFavoriteViewController : public QVSBasicViewController {
public:
    static constexpr char kTitle[] = "我喜欢的";
    static constexpr char kDiariesTitle[] = "变美记";
    static constexpr char kPostsTitle[] = "帖子";
    static constexpr double kStripHeight = 38;

    QVSMyFavoriteViewController();
    ~QVSMyFavoriteViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<QVSLiveViewController> likeLiveViewController;
    std::shared_ptr<QVSDisgussTabViewController> likeDisgussViewController;
    std::shared_ptr<QVSScrollViewController> scrollViewController;
};
