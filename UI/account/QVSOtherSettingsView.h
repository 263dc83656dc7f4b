#pragma once
// "其他设置", opened from the mine tab whether or not somebody is signed in: the image cache's
// size with a row that empties it, the about row, and for a signed-in user a red "退出登录"
// button below them. Whether the button exists is decided once, when the screen loads.

#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewController.h"

namespace qvs {
class Button;
class View;
}  // namespace qvs

class QVSUserBiz;

class QVSOtherSettingsView : public QVSAutoFitTableViewController {
public:
    static constexpr char kTitle[] = "其他设置";
    static constexpr char kClearTitle[] = "清理缓存";
    static constexpr char kAboutTitle[] = "关于Quvessa";
    static constexpr char kLogoutText[] = "退出登录";
    static constexpr char kClearingText[] = "正在清理";
    static constexpr char kClearedText[] = "清理完成";
    static constexpr char kReuseIdentifier[] = "CELL_ID_NORMAL";
    static constexpr double kRowHeight = 48;
    static constexpr double kSectionHeight = 10;
    static constexpr double kLogoutTop = 172;
    static constexpr double kLogoutWidth = 290;
    static constexpr double kLogoutHeight = 42;
    enum Row : long { ClearCacheRow = 0, AboutRow = 1 };

    QVSOtherSettingsView();
    ~QVSOtherSettingsView() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initTableView() override;
    bool isNeedMore() override { return false; }
    bool isNeedRefresh() override { return false; }
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::View> viewForHeaderInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void logoutButtonOnClick();

    std::shared_ptr<qvs::Button> loginoutButton;  // null while nobody was signed in at load
    std::shared_ptr<qvs::View> sectionView;
    QVSUserBiz* userBiz = nullptr;

    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    // The size text the clear row shows.
    std::string cacheCapacity() const;

private:
    void clearCache();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
