#pragma once
// The mine tab (tab 3), "我的": the account menu. Signed in, four sections: the user row, then
// "我的资料" and "我的消息" (with the unread badge), then the user's diaries, posts, likes and
// replies, then the feedback post and "其他设置". Signed out, a login header over the last two
// rows only. The state is decided anew at each appearance. Each selection of the tab asks the
// server for the signed-in user's record again.

#include <memory>
#include <vector>

#include "UI/account/QVSMineLoginEnterView.h"
#include "UI/basicUI/QVSAutoFitTableViewController.h"

// Posted by the mine tab when the message list opens: the unread badge goes.
inline constexpr char QVSCANCELMESSAGECOUNTNOTIFICATION[] = "QVSCANCELMESSAGECOUNTNOTIFICATION";

class QVSMineMainViewCell;
class QVSMineMainViewCellBean;
class QVSPersonInfoBean;
class QVSUserBiz;
class QVSUserInfoBean;
namespace qvs {
struct Notification;
}

class QVSMineMainViewController : public QVSAutoFitTableViewController {
public:
    static constexpr char kTitle[] = "我的";
    static constexpr char kUserCellId[] = "CELL_ID_USER";
    static constexpr char kNormalCellId[] = "CELL_ID_NORMAL";
    static constexpr double kSectionHeight = 10;
    static constexpr double kTabBarInset = 49;
    // The feedback post: an ordinary community post with a fixed id.
    static constexpr long kFeedbackPostId = 31001;

    // What the rows open.
    enum class Target { PersonPage, Profile, Messages, Diaries, Posts, Likes, Replies, Feedback, Settings, Login };

    QVSMineMainViewController();
    ~QVSMineMainViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return false; }
    bool isNeedRefresh() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;

    // ---- Table ----
    std::optional<long> numberOfSectionsInTableView(qvs::TableView& tableView) override;
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    // Rows are sized here, not through the base's cache, which keys by row number alone.
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::View> viewForHeaderInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // The rows of a section as shown: 0 is the user row signed in and the last section's
    // rows signed out; 1 to 3 the menu sections; null for any other section.
    const std::vector<std::any>* dataSourceFromSection(long section) const;
    bool isSignedInLayout() const;

    // ---- Notifications and actions ----
    // An unread count: kept on the "我的消息" row and shown on it when it is on screen.
    void handleMessage(const qvs::Notification& notification);
    // The mine tab was selected: with a signed-in user, fetches that user's record again.
    void refreshUserData(const qvs::Notification& notification);
    // The profile fields of a fetched record go over the signed-in user, which is stored again.
    void saveUserInfo(const std::shared_ptr<QVSPersonInfoBean>& person);
    // The messages row's count back to none (read, or its user gone).
    void clearMessageCount();
    void loginButtonOnClick();
    // Row 0 or 1 of the last section; other values do nothing.
    void otherSettingSectionAction(long row);

    // Opens what a row leads to, pushed on the application's navigation container.
    void open(Target target);
    // The screen a target opens; null where that screen is not part of the app yet (the
    // personal page) or needs a signed-in user that is gone: the row then opens nothing.
    virtual std::shared_ptr<qvs::ViewController> makeScreen(Target target);

    std::vector<std::any> sec0DataSource;
    std::vector<std::any> sec1DataSource;
    std::vector<std::any> sec2DataSource;
    std::vector<std::any> sec3DataSource;
    std::shared_ptr<QVSUserInfoBean> userInfoBean;
    long userType = 0;
    std::shared_ptr<QVSMineLoginEnterView> loginEnterView;
    std::shared_ptr<qvs::View> sectionView;
    double orignalTop = 0;
    QVSUserBiz* userBiz = nullptr;

    // The signed-in user's record as the server last gave it (a doctor's row shows its
    // hospital and title).
    std::shared_ptr<QVSPersonInfoBean> personInfo;
    int userInfoRequests = 0;

    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    // The "我的消息" row model.
    std::shared_ptr<QVSMineMainViewCellBean> messageRow() const;

private:
    void makeRows();
    void showSignedIn();
    void showSignedOut();
    void giveDoctorPlace(QVSMineMainViewCell& cell) const;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
