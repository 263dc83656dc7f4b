#pragma once
// The item picker of the new-operation screen answering as its "完成" does, for the tests that
// walk past that screen: a tap on the items' row slides the picker up, 双眼皮 (of 眼部) is
// posted from it, and it slides down again.

#include <any>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/TableView.h"

namespace qvs::test {

// False when the picker did not slide up.
inline bool pickDoubleEyelid(HeadlessHost& host, InputDriver& driver, QVSPostSelectOneViewController& screen) {
    const Rect row = screen.tableView()->rectForRowAtIndexPath({0, 1});
    driver.tap(screen.tableView()->convertPointToView({row.midX(), row.midY()}, nullptr));
    host.advance(QVSSelectItemViewController::kSlideDuration + 0.01);
    QVSSelectItemViewController* picker = QVSSelectItemViewController::shownIn(screen);
    if (!picker) return false;
    auto group = std::make_shared<QVSSelectItemBean>();
    group->itemid = 293401;
    group->isSelect = true;
    auto sub = std::make_shared<QVSSelectSubItemBean>();
    sub->itemid = 510002;
    sub->titile = "双眼皮";
    sub->isSelect = true;
    group->subTitle = std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>(1, sub);
    NotificationCenter::defaultCenter().post(kQVSSelectItemTableViewControllerFinish, nlohmann::json(),
                                             nlohmann::json(), picker,
                                             std::any(std::make_shared<QVSSelectItemResult>(1, group)));
    QVSSelectItemViewController::slideDownContainer(*picker);
    host.advance(QVSSelectItemViewController::kSlideDuration + 0.01);
    host.settle();
    return true;
}

}  // namespace qvs::test
