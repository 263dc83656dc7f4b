#pragma once
// The base of nearly every screen. It gives the screen its own top bar (QVSNavigationBar),
// insets the screen's scroll views under it, pops the screen through its navigation container
// (goback), and gathers the user's like taps into two batches, sent when the screen is about
// to disappear and when the application enters the background while the screen shows.
//
// A subclass sets naviTitle or naviTitleView, backBtn and rightView, runs this viewDidLoad,
// builds its views, then calls addNavigationBar() so the bar lies above them.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/ViewController.h"

namespace qvs {
class Button;
class View;
}  // namespace qvs

class QVSNavigationBar;

class QVSBasicViewController : public qvs::ViewController {
public:
    static constexpr double kSideMargin = 9;
    static constexpr double kDefaultBackSize = 46;
    static constexpr double kPressedAlpha = 0.6;
    static constexpr char kBackgroundPicture[] = "index_background.png";
    static constexpr char kBackPicture[] = "back.png";

    QVSBasicViewController();
    ~QVSBasicViewController() override;

    // ---- What the subclass gives before viewDidLoad ----
    // Nothing shows the class name.
    std::optional<std::string> naviTitle;
    // Wins over naviTitle.
    std::shared_ptr<qvs::View> naviTitleView;
    // Nothing gives the default back button (which pops the screen); a supplied view keeps its
    // own action.
    std::shared_ptr<qvs::View> backBtn;
    std::shared_ptr<qvs::View> rightView;
    // The screen's button in the tab container, and what a child screen offers a paged strip.
    std::shared_ptr<qvs::Button> tabbarButton;
    std::shared_ptr<qvs::Button> scrollTopButton;

    // ---- Made by the base ----
    std::shared_ptr<QVSNavigationBar> navigationBar;
    // The coloured strip behind the bar, made by addNavigationBar().
    std::shared_ptr<qvs::View> backgroundView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // 46 before system 7, else 66.
    double navigationBarHeight() const;
    void setNaviBar();
    void setNaviBarTitle();
    void setNaviBarBackBtn();
    void setNaviBarRightView();
    void addNavigationBar();
    void hiddenNavigationBar(bool hidden);
    void insetSize4ScrollView();
    // Pops the screen when it sits in a QVSNavigationController, else nothing.
    void goback();

    // Touch down and touch cancel of the bar's buttons.
    static void btnHeightLight(qvs::View& sender);
    static void btnUnHeightLight(qvs::View& sender);

    // ---- Likes ----
    // Record or post (setLikeStatus) and comment (setLikeCommentStatus) likes: the last state
    // per id goes out with the next batch; the liked-ids cache hears of it at once.
    void setLikeStatus(long likeId, long status);
    void setLikeCommentStatus(long likeId, long status);
    // Sends each batch that holds something.
    void handleLike();
    const std::map<std::string, long>& likeOperateDic() const { return likeOperateDic_; }
    const std::map<std::string, long>& likeCommentOperateDic() const { return likeCommentOperateDic_; }

    // ---- Hooks of the navigation container ----
    // On the covered screen once a push over it has ended.
    virtual void pushFinishCallback(const std::shared_ptr<qvs::ViewController>& pushed) { (void)pushed; }
    // On the uncovered screen once a pop has ended.
    virtual void popFinishCallback(const std::shared_ptr<qvs::ViewController>& popped) { (void)popped; }

private:
    using LikeBatch = std::map<std::string, long>;
    enum class LikeKind { Record, Comment };
    void sendLikes(LikeKind kind);
    LikeBatch& batch(LikeKind kind) { return kind == LikeKind::Record ? likeOperateDic_ : likeCommentOperateDic_; }
    static void wireAlphaActions(qvs::View& view, const void* target);

    LikeBatch likeOperateDic_;
    LikeBatch likeCommentOperateDic_;
    bool observingBackground_ = false;
};
