#pragma once
// The personal page of any account: the header (avatar over a background, badge, name, level or
// introduction, counters), the facts row of the account's kind, then the person's latest
// diaries and latest posts, each headed by a strip whose "查看全部" opens the complete list. A
// hospital's page also has a doctors section, which has no rows; its doctors counter opens the
// hospital's doctors as the record lists them. On one's own page a tap on the avatar changes it:
// camera or albums, crop, upload, then the profile update of the account's kind.
//
// The caller gives the account kind and a record with at least the person's id; what the record
// already holds shows until the server's record arrives. The lists are asked once, first page
// only; there is no paging and no pull-to-refresh. A like given on a row joins the screen's batch.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/account/QVSPersonInfoView.h"
#include "UI/account/QVSUserInfoHeaderView.h"
#include "UI/basicUI/QVSTableViewController.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/diary/QVSLiveCell.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/ui/panels/ActionSheet.h"

namespace qvs {
class Button;
class ImageView;
}  // namespace qvs
class KrelImageCropViewController;
class QVSAvatarSource;
class QVSDiscussBean;
class QVSDoctorListCell;
class QVSLiveBean;
class QVSNavigationController;
class QVSPersonInfoBean;
class QVSPhotoBiz;
class QVSSelectorTable;
class QVSShowPicAnimationHandler;
class QVSUserBiz;

class QVSPersonPageViewController : public QVSTableViewController,
                                   public QVSUserInfoHeaderViewDelegate,
                                   public QVSPersonInfoViewDelegate,
                                   public QVSLiveCellDelegate,
                                   public QVSDiscussCellDelegate {
public:
    enum Kind : long { User = 1, Hospital = 2, Doctor = 3 };

    static constexpr char kPersonCellId[] = "CELL_ID_PERSON";
    static constexpr char kLiveCellId[] = "CELL_ID_LIVE";
    static constexpr char kDiscussCellId[] = "CELL_ID_DISCUSS";
    static constexpr char kDoctorCellId[] = "CELL_ID_DOCTOR";
    static constexpr char kCheckAllSelector[] = "checkAllButtonHandler:";
    static constexpr double kHeaderHeight = QVSUserInfoHeaderView::kHeight;
    // A pull is held at this far below the top.
    static constexpr double kPullLimit = 60;
    // The first page of the person's diaries and posts.
    static constexpr long kListPage = 1;
    // A diary card's or a post's usual height (a title, a summary and a strip of pictures): a
    // reload measures only the rows near the screen, whose texts are the person's own and may
    // be costly to lay out.
    static constexpr double kEstimatedRowHeight = 320;

    // The account kind fixes sections, header look, facts row and profile update for good.
    explicit QVSPersonPageViewController(long type);
    ~QVSPersonPageViewController() override;

    // Makes every opener of a personal page elsewhere in the app open this page. Once at launch.
    static void installOpeners();
    // A page of that kind for the person; a missing record gives a page that asks for nothing.
    static std::shared_ptr<QVSPersonPageViewController> pageFor(long type, std::shared_ptr<QVSPersonInfoBean> person);

    std::shared_ptr<QVSPersonInfoBean> personInfoBean;
    void setPersonInfoBean(std::shared_ptr<QVSPersonInfoBean> bean) { personInfoBean = std::move(bean); }

    void viewDidLoad() override;

    // ---- List hooks ----
    void initTableView() override;
    void initTableHeaderView();
    bool isNeedMore() override { return false; }
    bool isNeedRefresh() override { return false; }
    bool fetchNewData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // ---- Table ----
    std::optional<long> numberOfSectionsInTableView(qvs::TableView& tableView) override;
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;

    // The list of a section (records as std::any of their shared_ptr); nullptr for no section.
    const std::vector<std::any>* dataSoruceFromSection(long section) const;
    // Gives the record's missing fields their defaults and rebuilds its location.
    static void validatePersonInfoBean(QVSPersonInfoBean& bean);
    // 0 the complete diary list, 1 the complete post list, 2 the hospital's doctors.
    void checkAllButtonHandler(long index);
    // The header's dictionary before the server answers, and after it by the record's kind
    // (nothing for an unknown kind).
    static nlohmann::json firstHeaderDictionary(QVSPersonInfoBean& bean);
    static std::optional<nlohmann::json> headerDictionary(QVSPersonInfoBean& bean, long type);

    // ---- Header, facts row, rows ----
    void QVSUserInfoHeaderViewUserHeaderClick(const qvs::ImagePtr& image) override;
    void QVSUserInfoHeaderViewLabelClick(long index) override;
    void QVSPersonInfoViewExpandBtnClick(bool expanded) override;
    void QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls, const QVSImageViews& imageViews,
                             int index) override;
    void QVSLiveCellButtonOnClick(QVSLiveCell& cell, long button) override;
    void QVSLiveCellUserHeaderClick(QVSLiveCell&) override {}
    void QVSLiveCellClick(QVSLiveCell& cell, long type, const std::optional<std::string>& link) override;
    void QVSLiveCellLike(QVSLiveCell& cell, bool status) override;
    void QVSLiveCellTopItemClick(QVSLiveCell&) override {}
    void QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                const QVSImageViews& imageViews, int index) override;
    void QVSDiscussCellButtonClick(QVSDiscussCell& cell, long button) override;
    void QVSDiscussCellClick(QVSDiscussCell& cell, long type, const std::optional<std::string>& link) override;
    void QVSDiscussCellUserHeaderClick(QVSDiscussCell&) override {}
    void QVSDiscussCellLike(QVSDiscussCell& cell, long status) override;

    // ---- Avatar change (own page) ----
    // The source sheet's answers: 0 camera, 1 albums.
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex);
    void finishSelectedImages(const QVSPickerImages& images);
    // The cropped picture: uploaded, then the profile of the page's kind is sent with it.
    void uploadAvatar(const qvs::ImagePtr& image);
    const std::shared_ptr<QVSAvatarSource>& avatarSource() const { return avatarSource_; }
    const std::shared_ptr<QVSNavigationController>& pickerNavi() const;
    const std::shared_ptr<KrelImageCropViewController>& cropViewController() const;

    // ---- State, for tests ----
    long userType() const { return userType_; }
    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    const std::shared_ptr<QVSUserInfoHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<qvs::ImageView>& topView() const { return topView_; }
    const std::shared_ptr<qvs::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<QVSPersonInfoView>& personCell() const { return personCell_; }
    const std::vector<std::any>& personDataSource() const { return personDataSource_; }
    const std::vector<std::any>& liveDataSources() const { return liveDataSources_; }
    const std::vector<std::any>& discussDataSources() const { return discussDataSources_; }
    const std::vector<std::any>& doctorDataSources() const { return doctorDataSources_; }
    bool isUpdating() const { return avatarSent_.isRunning(); }

private:
    long liveSection() const { return userType_ == Hospital ? 2 : 1; }
    long discussSection() const { return userType_ == Hospital ? 3 : 2; }
    std::shared_ptr<QVSLiveBean> liveOf(qvs::TableViewCell& cell) const;
    std::shared_ptr<QVSDiscussBean> discussOf(qvs::TableViewCell& cell) const;
    void openSerie(const std::shared_ptr<QVSLiveBean>& live);
    void openPost(const std::shared_ptr<QVSDiscussBean>& post);
    void openLink(const std::optional<std::string>& link);
    void push(std::shared_ptr<qvs::ViewController> screen);
    void fetchLists();
    // Asks for the person's record and takes it when it comes; `then` runs either way.
    void requestRecord(std::function<void()> then);
    // Sends the uploaded avatar waiting for the record, once the record is there.
    void sendWaitingAvatar();
    void refillHeader();
    void updateProfile(const std::string& oldAddress);
    void saveUserInfo();
    bool isOwnPage() const;

    long userType_;
    std::vector<std::any> personDataSource_;
    std::vector<std::any> doctorDataSources_;
    std::vector<std::any> liveDataSources_;
    std::vector<std::any> discussDataSources_;
    std::shared_ptr<QVSUserInfoHeaderView> headerView_;
    std::shared_ptr<QVSPersonInfoView> personCell_;
    std::shared_ptr<QVSLiveCell> liveCell_;
    std::shared_ptr<QVSDiscussCell> discussCell_;
    std::shared_ptr<QVSDoctorListCell> doctorCell_;
    std::shared_ptr<qvs::ImageView> topView_;
    std::shared_ptr<qvs::Button> backButton_;
    std::unique_ptr<QVSShowPicAnimationHandler> showPicHandler_;
    std::shared_ptr<QVSSelectorTable> selectors_;
    std::shared_ptr<nlohmann::json> params_;
    QVSUserBiz* userBiz_ = nullptr;
    QVSPhotoBiz* photoBiz_ = nullptr;
    std::shared_ptr<QVSAvatarSource> avatarSource_;
    bool clipShown_ = false;
    // Her new avatar, under way from the pick until the profile update's answer (its upload, the
    // record read if the page has none yet, the update) or a failure, at most as long as the page.
    qvs::BackgroundTask avatarSent_;
    bool recordLoaded_ = false;
    bool recordLoading_ = false;
    std::optional<std::string> waitingAvatar_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
