/*
 * Builds the page through two chained requests: loading the view asks for page 1 of the diaries,
 * the reply becomes the cards, and then the related diaries of the first one are requested, which
 * needs its gid and item ids. Both steps share bottom_, the y where the next view goes, so the box
 * can only be placed after the cards. settled_ turns true where the chain ends: on a failed
 * request, a first diary without a gid, or the box being built.
 */
#include "app/tour/DiaryCardsTourScreen.h"

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveCell.h"
#include "UI/diary/QVSLiveReleateView.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/reference/QVSItemBean.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Screen.h"

DiaryCardsTourScreen::DiaryCardsTourScreen() = default;
DiaryCardsTourScreen::~DiaryCardsTourScreen() = default;

void DiaryCardsTourScreen::viewDidLoad() {
    naviTitle = "美丽日记";
    QVSBasicViewController::viewDidLoad();
    scroll_ = std::make_shared<qvs::ScrollView>(view()->bounds());
    view()->addSubview(scroll_);
    addNavigationBar();

    // The callbacks hold a raw this. alive_ dies with the screen, so a later reply fails lock()
    // and is dropped before this is used.
    std::weak_ptr<int> alive = alive_;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", 1}});
    QVSLiveBiz::shareInstance().getLives(
        params, 1,
        [this, alive](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            if (alive.lock()) showLives(lives);
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.lock()) settled_ = true;
        });
}

void DiaryCardsTourScreen::showLives(const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
    for (const auto& live : lives) {
        if (static_cast<int>(cards_.size()) == kCards) break;
        auto cell = std::make_shared<QVSLiveCell>(qvs::TableViewCellStyle::Default, "card", QVSLiveCell::TabCard);
        cell->refreshCell(live, static_cast<long>(cards_.size()));
        // The height is read after refreshCell and moves bottom_ down: cards of 200 and 250 put
        // the third at y 450.
        const qvs::Rect f = cell->frame();
        cell->setFrame({0, bottom_, f.width(), f.height()});
        bottom_ += f.height();
        scroll_->addSubview(cell);
        cards_.push_back(cell);
    }
    scroll_->setContentSize({qvs::Screen::width(), bottom_});
    // No second request goes out here, so settled_ must be set now or the waiting tour would use
    // up its whole limit.
    if (lives.empty() || !lives.front() || !lives.front()->gid) {
        settled_ = true;
        return;
    }
    const auto first = lives.front();
    nlohmann::json items = nlohmann::json::array();
    if (first->items)
        for (const auto& item : *first->items)
            if (item) items.push_back(item->itemId);
    std::weak_ptr<int> alive = alive_;
    // Capturing first keeps that bean until the reply, when its title becomes the box's header.
    QVSLiveBiz::shareInstance().getLive8Related(
        {{"gid", *first->gid}, {"items", items}}, 0,
        [this, alive, first](long, const std::vector<std::shared_ptr<QVSLiveBean>>& related) {
            if (alive.lock()) showRelated(related, first);
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.lock()) settled_ = true;
        });
}

void DiaryCardsTourScreen::showRelated(const std::vector<std::shared_ptr<QVSLiveBean>>& related,
                                       const std::shared_ptr<QVSLiveBean>& of) {
    settled_ = true;
    // The box starts with height 0; its frame is read again after refreshCell, and that height
    // extends the content.
    related_ = std::make_shared<QVSLiveReleateView>(qvs::Rect{0, bottom_, qvs::Screen::width(), 0});
    related_->setHeaderTitle(of->title);
    related_->refreshCell(&related, 0);
    scroll_->addSubview(related_);
    bottom_ += related_->frame().height();
    scroll_->setContentSize({qvs::Screen::width(), bottom_});
}
