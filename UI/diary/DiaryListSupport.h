#pragma once
// What the diary list screens share: pushing a screen on the app's navigation container, and
// turning a diary card into the series head and day record a series page starts from.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/reference/QVSItemBean.h"

namespace qvs {
class Button;
class TableView;
class View;
class ViewController;
}  // namespace qvs

class QVSBasicViewController;
class QVSNavigationController;
class QVSLiveBean;
class QVSLivePostBean;
class QVSLiveSerieBean;
class QVSLiveSerieHeadBean;

namespace DiaryListSupport {

// Screens the diary lists open that the app does not have yet. Each factory stays empty until
// its screen exists; while empty, the list opens nothing there.
struct PendingScreens {
    using SerieRecords = std::vector<std::shared_ptr<QVSLiveSerieBean>>;
    // The series page: head, day records, related items, fetch type, the user's own diary.
    std::function<std::shared_ptr<qvs::ViewController>(std::shared_ptr<QVSLiveSerieHeadBean>, SerieRecords,
                                                       QVSItemList, long fetchType, bool isSelfPost)>
        seriePage;
    // The composer's first step of a new diary.
    std::function<std::shared_ptr<qvs::ViewController>()> newDiaryComposer;
    // The composer's record step for a new record of a diary.
    std::function<std::shared_ptr<qvs::ViewController>(std::shared_ptr<QVSLivePostBean>)> addRecordComposer;
    // The operation information editor of a diary.
    std::function<std::shared_ptr<qvs::ViewController>(std::shared_ptr<QVSLivePostBean>)> operationInfoEditor;
    // The record page opened by ids (detail type 2); the record page itself unless replaced.
    std::function<std::shared_ptr<qvs::ViewController>(long aid, long gid)> recordPage;
    // A person's page from the author of a card.
    std::function<std::shared_ptr<qvs::ViewController>(const QVSLiveBean&)> personPage;
};
PendingScreens& pendingScreens();
// The makers the app has now: the record page.
PendingScreens defaultScreens();

// The bar's back button: "back.png", aligned left, popping the screen, its touch area widened.
std::shared_ptr<qvs::Button> makeBackButton(QVSBasicViewController& screen);
// The bar's "记录新手术" button, 80 wide and bar-high at x, aligned right, running `action`.
std::shared_ptr<qvs::Button> makeNewDiaryButton(QVSBasicViewController& screen, double x,
                                                std::function<void()> action);
// "记录新手术": the composer for a signed-in user, else the record login alert.
void startNewDiary(qvs::ViewController& from);

// Pushes animated on the application delegate's root container, or, without one (a screen shown
// on its own), on the container that holds `from`; nothing when there is neither.
void pushOnRoot(qvs::ViewController& from, std::shared_ptr<qvs::ViewController> screen);

// The user's own diary list on the stack above the root (the one nearest the top); null when it
// is not there.
qvs::ViewController* myDiariesOnStack(QVSNavigationController& navigation);
// Back to the user's own diary list when it is on the stack above the root: pops the screens
// above it at once, animated. False, popping nothing, when it is not there.
bool popToMyDiaries(QVSNavigationController& navigation);

// The series head of a card: author, title, ids, main item, doctor, hospital, photos before the
// operation, operation time and price, as the card holds them.
std::shared_ptr<QVSLiveSerieHeadBean> serieHeadFromLive(const QVSLiveBean& live);
// The card's record as a day record of its series (the operation time in opertion_time).
std::shared_ptr<QVSLiveSerieBean> serieRecordFromLive(const QVSLiveBean& live);

// The card lists' head: none while the list is empty, else (once) a clear gap of `height` above
// the first card.
void placeTopGap(qvs::TableView& table, bool empty, double height);
// The empty-list view shows inside the table while the list is empty.
void showNodataIfEmpty(qvs::TableView& table, const std::shared_ptr<qvs::View>& nodata, bool empty);

// An operation day (seconds since 1970) written "yyyy-MM-dd" in local time.
std::string operationDayText(long seconds);

// The non-empty item names joined by ","; empty without items.
std::string joinedItemNames(const QVSItemList& items);

}  // namespace DiaryListSupport
