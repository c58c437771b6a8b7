// One recoil pattern from the gun page to the virtual mouse: the program's own pages in the real
// main window with the built skin; a pattern made and edited on the gun page, assigned to a button
// on the button page, applied. The mouse's pattern block then holds its bullets.

#include "app/main_wnd.h"
#include "app/startup.h"
#include "device/device_library.h"
#include "gun/gun_library.h"
#include "gun/ui/aim_path_view.h"
#include "gun/ui/bullet_table.h"
#include "gun/ui/gun_page_adapter.h"
#include "platform/ui/language.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin.h"

#include "sim_control.h"
#include "tests/support/sim_main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace clicksmith {
namespace {

using test::Picture;
using test::RunUntil;
using test::Sim;

// Folder of the built program; its res holds the stylesheet loaded in the second test.
const QString kBin = test::kBinFolder;
using Bytes = std::vector<uint8_t>;

using GunRoad = test::SimWindowTest;

// The whole road: the program starts on the simulated device and waits until the device is ready.
// A two-bullet pattern is built and edited on the gun page and assigned to button 4 on the button
// page. After Apply, the simulated mouse memory is read and compared byte for byte.
TEST_F(GunRoad, PatternEditedAssignedAndAppliedReachesTheMousesPatternBlock) {
    StageInstall();
    CMainWnd& main = Start(test::SimSetup(m_dir.path(), &CreatePages));
    ASSERT_TRUE(RunUntil([&] { return main.deviceLink() && main.deviceLink()->deviceReady(); }));
    main.show();
    const auto control = [&](const char* name) {
        return main.findChild<QWidget*>(name);
    };
    const auto click = [&](const char* name) {
        auto* b = qobject_cast<QAbstractButton*>(control(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };

    // The gun page: a folder, a pattern of two bullets, edited.
    click("gun_btn");
    // The gun page does not exist until its button is clicked, so its creation is waited for.
    ASSERT_TRUE(RunUntil([&] { return main.page(kGunPage) != nullptr; }))
        << "the page is built at its first show";
    auto* gunPage = dynamic_cast<GunPageAdapter*>(main.page(kGunPage));
    ASSERT_NE(gunPage, nullptr);
    ModalScript::answerNext({.typed = {{"edit_name", "Rifles"}}, .click = "ok_btn"});
    click("btn_add_gun_floder");
    ModalScript::answerNext({.typed = {{"edit_name", "AK"}}, .click = "ok_btn"});
    click("btn_add_gun");
    // Combo index 1 gives the new gun two bullets.
    qobject_cast<QComboBox*>(control("zidan_combo"))->setCurrentIndex(1);
    auto* view = qobject_cast<QTableView*>(control("bullet_table"));
    BulletTable* table = gunPage->page().table();
    // Three +1 steps give bullet 0 a y of 3. Two −1 steps below give bullet 1 an x of −2, and
    // Commit sets bullet 0's delay to 40; bullet 1 keeps the fresh 10.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          table->StepRect(0, BulletField::kY, +1).center());
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          table->StepRect(1, BulletField::kX, -1).center());
    table->Commit(0, BulletField::kDelay, QStringLiteral("40"));

    // The button page: button 4 plays it.
    click("key_btn");
    click("button4_btn");
    // The click on button4_btn opened this popup menu. Its select_gun action is kept and the menu
    // closed before the action is triggered.
    PopupMenu* menu = main.findChild<PopupMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* selectGun = menu->item("select_gun");
    ASSERT_NE(selectGun, nullptr);
    menu->close();
    // The gun dialog that select_gun opens is answered with folder 0 and its first gun, then OK.
    ModalScript::answerNext({.run =
                                 [](SkinWindow& w) {
                                     w.findChild<QComboBox*>("gun_combo")->setCurrentIndex(0);
                                     w.findChild<QListWidget*>("gun_list")->setCurrentRow(0);
                                 },
                             .click = "ok_btn"});
    selectGun->trigger();
    // Button 4 is index 3 in the profile's buttons; the assignment shows as function 121.
    ASSERT_TRUE(RunUntil([&] { return main.state().active()->buttons[3].function == 121; }));

    click("btn_apply");
    ASSERT_TRUE(RunUntil([&] { return !main.applyRunning(); }));
    SimMemory memory{};
    Sim<int (*)(SimMemory*)>("Sim_ReadMemory")(&memory);
    // The whole pattern block is compared, so everything after the two bullets must be zero up to
    // SIM_BLOCK_BYTES.
    const Bytes first(memory.patterns[0], memory.patterns[0] + SIM_BLOCK_BYTES);
    Bytes expected{0x00, 0x01,                                      // a block of its own
                   0x05, 0xF0, 0x00, 0xFA, 0x00, 0x03, 0x81, 0xF0,  // 40 ms, down 3
                   0x01, 0xF0, 0x00, 0xFA, 0xFE, 0x00, 0x81, 0xF0}; // 10 ms, left 2
    expected.resize(SIM_BLOCK_BYTES, 0);
    EXPECT_EQ(first, expected);
    // The button's own slot in device memory, its first four bytes.
    EXPECT_EQ(Bytes(memory.buttons[3], memory.buttons[3] + 4), (Bytes{0x08, 0x00, 0x04, 0x00}));
}

// The page as the user sees it with a real pattern, styled as the program styles it: set
// CLICKSMITH_SCREENSHOT_DIR to keep the pictures.
TEST_F(GunRoad, PageShowsARealPatternAndItsPath) {
    StageInstall();
    const QTemporaryDir& dir = m_dir;
    // gun.bin is written into Data before the program starts, so the page opens on this library.
    QDir().mkpath(dir.filePath("Data"));
    GunLibrary library;
    library.push_back(NewGunFolderRecord(u"Rifles"));
    auto gun = NewGunRecord(u"Rifles", u"AK spray");
    // A 30-bullet pattern: the first three bullets wait 90 ms and the rest 100 ms. A locked gun
    // and an empty Pistols folder follow, for the other pictures.
    const int xs[30] = {0, 0, 1, 1, 1, 0,  -1, -2, -2, -3, -2, -1, 0, 1, 2,
                        3, 3, 2, 1, 0, -1, -2, -2, -1, 0,  1,  1,  0, 0, 0};
    const int ys[30] = {2, 3, 4, 5, 6, 6, 6, 5, 5, 4, 4, 3, 3, 3, 2,
                        2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int b = 0; b < 30; ++b)
        gun->bullets[b] = {xs[b], ys[b], {}, uint16_t(b < 3 ? 90 : 100)};
    library.push_back(std::move(gun));
    library.push_back(NewGunRecord(u"Rifles", u"M4 burst"));
    auto locked = NewGunRecord(u"Rifles", u"Shared (locked)");
    locked->locked = 1;
    library.push_back(std::move(locked));
    library.push_back(NewGunFolderRecord(u"Pistols"));
    ASSERT_TRUE(SaveGunLibrary(dir.filePath("Data/gun.bin"), library));

    // The stylesheet is application-wide, so it is cleared again at the end of the test.
    qApp->setStyleSheet(LoadStyleSheet(kBin + "/res"));
    CMainWnd& main = Start(test::SimSetup(m_dir.path(), &CreatePages));
    main.show();
    qobject_cast<QAbstractButton*>(main.findChild<QWidget*>("gun_btn"))->click();
    ASSERT_TRUE(RunUntil([&] { return main.page(kGunPage) != nullptr; }));
    auto& page = dynamic_cast<GunPageAdapter*>(main.page(kGunPage))->page();
    main.findChild<QListWidget*>("gun_list")->setCurrentRow(0);
    // Selecting row 9 of the table also selects point 9 on the aim path.
    page.table()->SelectRow(9);
    EXPECT_EQ(main.findChild<QTableView*>("bullet_table")->model()->rowCount(), 30);
    EXPECT_EQ(page.aimPath()->selected(), 9);
    Picture(&main, "gun_page");
    // Row 2 is the locked gun, pictured with its hidden bullets.
    main.findChild<QListWidget*>("gun_list")->setCurrentRow(2);
    Picture(&main, "gun_page_locked");
    // Combo index 1 is the empty Pistols folder, where the path shows the gun_none_text note.
    main.findChild<QComboBox*>("gun_combo")->setCurrentIndex(1);
    EXPECT_EQ(page.aimPath()->note(), Language::global().text("gun_none_text"));
    Picture(&main, "gun_page_empty_folder");
    // The name dialog is pictured and then closed with result 0, so no gun is added.
    ModalScript::answerNext(
        {.run = [](SkinWindow& w) { Picture(&w, "gun_name_dialog"); }, .result = 0});
    qobject_cast<QAbstractButton*>(main.findChild<QWidget*>("btn_add_gun"))->click();

    // The window closes before the stylesheet is cleared.
    test::CloseSimWindow(m_window);
    qApp->setStyleSheet(QString());
}

} // namespace
} // namespace clicksmith
