#pragma once
// The app in a real window over the sample server, on 社区 → 最新: the tabs, the list, a post's
// row and its heart, and the likes the server holds.

#include <memory>
#include <optional>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/frame/QVSTabbar.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/community/QVSDiscussBean.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {

class NewestInWindowTest : public SampleServerWindowTest {
protected:
    using SampleServerWindowTest::SampleServerWindowTest;

    void clickTab(int index) {
        click(*app->mainController->tabbar()->tabbarButtons.at(static_cast<std::size_t>(index)));
        ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == index; }, kHangGuardSeconds))
            << "the click did not switch to tab " << index;
    }
    QVSDisgussTabViewController& newest() {
        auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(app->mainController->controllers.at(2));
        return *community->newViewController;
    }
    // The 最新 list with its replies in and its header closed: no page still on its way to reload
    // the rows under the pointer.
    bool newestSettled() {
        return pumpUntil([&] {
            return apiIdle() && newest().rowCount() > 0 && !newest().isRefreshing() && !newest().isRefreshOpening();
        }, kHangGuardSeconds);
    }
    // 社区, then 最新 by its strip, loaded.
    bool openNewest() {
        clickTab(2);
        click(*newest().scrollTopButton);
        return newestSettled();
    }
    // Whether the post's row is on screen with a red heart.
    bool heartShown(long long aid) {
        QVSDiscussCell* cell = cellOf(aid);
        return cell && QVSHeartAnimation::isLiked(*cell->bottom()->likeButton());
    }
    // The cell on screen for the post, or null.
    QVSDiscussCell* cellOf(long long aid) {
        for (auto* cell : newest().table().visibleCells()) {
            auto* row = dynamic_cast<QVSDiscussCell*>(cell);
            auto path = row ? newest().table().indexPathForCell(*row) : std::nullopt;
            auto post = path ? newest().postAt(path->row) : nullptr;
            if (post && post->aid && *post->aid == aid) return row;
        }
        return nullptr;
    }
    // The post's cell with its heart in reach of the pointer (a tall post keeps its heart below
    // the window until the list is dragged up), or null.
    QVSDiscussCell* heartInReach(long long aid) {
        QVSDiscussCell* cell = cellOf(aid);
        for (int drags = 0; drags < 4 && cell && !reachable(*cell->bottom()->likeButton()); ++drags) {
            drag(newest().table(), {160, 440}, {160, 240});
            if (!pumpUntil([&] { return atRest(newest().table()); }, kHangGuardSeconds)) return nullptr;
            cell = cellOf(aid);
        }
        return cell;
    }
    long long likes(long long user, long long aid) {
        return stored("SELECT COUNT(*) FROM likes WHERE kind = 'a' AND userid = ?1 AND targetId = ?2", user, aid);
    }
};

}  // namespace qvs::test
