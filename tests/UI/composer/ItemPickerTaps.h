#pragma once
// 鼻综合 chosen in the item picker by taps, as a person chooses it: the 鼻部 category of the
// grid, then 鼻综合 (an item without sub-items, so chosen by its own tap), then "完成".

#include <memory>

#include <gtest/gtest.h>

#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/reference/QVSSelectItemBean.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

namespace qvs::test {

// On `grid`, the picker slid up over a screen; fails the test where a step finds nothing.
inline void pickNoseComboByTaps(HeadlessHost& host, InputDriver& driver, QVSSelectItemViewController& grid) {
    View* nose = nullptr;
    for (const auto& sub : grid.scrollView->subviews())
        if (dynamic_cast<Button*>(sub.get()) && sub->tag() == 1) nose = sub.get();
    ASSERT_TRUE(nose);
    ASSERT_TRUE(driver.tap(*nose));
    host.advance(0.6);
    host.settle();
    auto* container = dynamic_cast<QVSNavigationController*>(grid.parentViewController());
    ASSERT_TRUE(container);
    auto list = std::dynamic_pointer_cast<QVSSelectItemTableViewController>(container->topViewController());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dataSource.at(1)->title, "鼻综合");
    ASSERT_TRUE(driver.tap(*list->tableView->cellForRowAtIndexPath({0, 1})));
    host.advance(0.4);
    host.settle();
    ASSERT_TRUE(driver.tap(*list->rightView));  // 完成
    host.advance(1);
    host.settle();
}

}  // namespace qvs::test
