#pragma once
// The running app opened on the mine tab: a user signed in (or not) in the data centre, the
// tab selected through its button, and the mine tab's rows reached by section and row.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineMainViewCell.h"
#include "UI/account/QVSMineMainViewController.h"
#include "tests/UI/frame/AppFrameFixture.h"

namespace qvs::test {

class MineTabTest : public AppFrameTest {
protected:
    static constexpr long kUserId = 501;

    // A complete ordinary user with these fields added or replaced.
    static nlohmann::json userRecord(const nlohmann::json& changes = nlohmann::json::object());
    // Stores the user as signed in; the poll and liked ids it starts are answered with nothing.
    void signIn(const nlohmann::json& user);
    // Launches past the splash and selects the mine tab.
    void openMineTab();

    QVSMineMainViewController& mine();
    // Drags the menu up as far as it goes, bringing the last section above the tab bar.
    void scrollMineToEnd();
    // The cell the table shows at that place, or null.
    QVSMineMainViewCell* cellAt(long section, long row);
    // The screen on top of the application's navigation container.
    std::shared_ptr<ViewController> topScreen();
    std::size_t requestsTo(const std::string& path) const;
};

}  // namespace qvs::test
