/*
 * Tests PopupMenu and TrayIcon against a TestWindow owner. PopupMenu::open builds a menu from a
 * skin XML file at an anchor point and makes items reachable by name. Triggering an item posts a
 * kMsgMenuCommand message carrying the item's name to the owner. PopupMenu::place computes
 * geometry that keeps a menu on a given screen. TrayIcon turns icon activations into kMsgTrayIcon
 * messages carrying mouse-button-up codes, and reports when a notification area appears or goes.
 */
#include "ui_test_support.h"

#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/tray_icon.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace clicksmith::test {
namespace {

// Creates the owner window before each test. screen() is the primary screen's available area, the
// space real menus are kept within.
class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(owner.create());
    }
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    TestWindow owner;
};

TEST_F(MenuTest, ChosenItemsReachTheOwnerByName) {
    // Item texts come from their text keys. An item without a key shows its name, and a literal
    // ampersand is doubled so Qt draws it rather than making a shortcut.
    PopupMenu* menu = PopupMenu::open(&owner, "menu.xml", screen().center());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->item("exit"), nullptr);
    EXPECT_EQ(menu->item("exit")->text(), "Exit");
    EXPECT_EQ(menu->item("plain")->text(), "plain");           // no text key: its name
    EXPECT_EQ(menu->item("both")->text(), "Import && export"); // an ampersand, not a shortcut
    ASSERT_NE(menu->item("import_profile"), nullptr);
    EXPECT_EQ(menu->item("import_profile")->text(), "Import profile");
    EXPECT_EQ(menu->item("no_such_item"), nullptr);

    // configuration, separator, "More", exit, plain, both; the item without a name is left out.
    const QList<QAction*> top = menu->actions();
    ASSERT_EQ(top.size(), 6);
    EXPECT_TRUE(top[1]->isSeparator());
    ASSERT_NE(top[2]->menu(), nullptr);
    EXPECT_EQ(top[2]->text(), "More");

    // Messages reach the owner through the event queue, hence the wait for both to arrive.
    menu->item("exit")->trigger();
    menu->item("import_profile")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.messages.size() == 2; }));
    EXPECT_EQ(owner.messages[0], (Message{kMsgMenuCommand, 0, 0, "exit"}));
    EXPECT_EQ(owner.messages[1], (Message{kMsgMenuCommand, 0, 0, "import_profile"}));
}

// Opening the second menu schedules the first for deferred deletion. Sending the DeferredDelete
// events carries that out, so the QPointer becomes null.
TEST_F(MenuTest, OpeningAMenuClosesTheOneStillOpen) {
    QPointer<PopupMenu> first = PopupMenu::open(&owner, "menu.xml", screen().center());
    ASSERT_TRUE(first);
    QPointer<PopupMenu> second = PopupMenu::open(&owner, "menu.xml", screen().center());
    ASSERT_TRUE(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second->isVisible());
    second->close();
}

// For each failing file the error names it, and no PopupMenu child is left behind on the owner.
TEST_F(MenuTest, AMissingOrMalformedMenuIsAnError) {
    for (const char* file : {"no_such_menu.xml", "badmenu.xml", "window.xml"}) {
        QString error;
        EXPECT_EQ(
            PopupMenu::open(&owner, file, {}, PopupMenu::AlignLeft | PopupMenu::AlignTop, &error),
            nullptr)
            << file;
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
    }
    EXPECT_EQ(owner.findChildren<PopupMenu*>().size(), 0);
}

// For the 200×300 menu on a 1000×800 screen: at anchor (100,700), 700+300 exceeds 800, so the menu
// moves above to y=400. At (900,100), 900+200 exceeds 1000, so it moves left to x=700. A 780-high
// menu at y=400 fits neither below nor above and is held at 800−780=20. An anchor at (-50,2000)
// ends at (0,500).
TEST_F(MenuTest, PlacementKeepsTheMenuOnTheScreen) {
    const QRect screen(0, 0, 1000, 800);
    const QSize menu(200, 300);
    const int leftTop = PopupMenu::AlignLeft | PopupMenu::AlignTop;
    struct Case {
        const char* what;
        QSize size;
        QPoint anchor;
        int flags;
        QPoint expected;
    };
    const QList<Case> cases = {
        {"fits: top-left corner at the anchor", menu, {100, 100}, leftTop, {100, 100}},
        {"near the bottom: above the anchor", menu, {100, 700}, leftTop, {100, 400}},
        {"near the right: left of the anchor", menu, {900, 100}, leftTop, {700, 100}},
        {"bottom-right corner: both", menu, {950, 750}, leftTop, {750, 450}},
        {"right and bottom aligned: ends at the anchor",
         menu,
         {500, 500},
         PopupMenu::AlignRight | PopupMenu::AlignBottom,
         {300, 200}},
        {"bottom aligned near the top: below instead",
         menu,
         {500, 100},
         PopupMenu::AlignBottom,
         {500, 100}},
        {"room on neither side: held inside", {200, 780}, {500, 400}, leftTop, {500, 20}},
        {"anchor off the screen", menu, {-50, 2000}, leftTop, {0, 500}},
    };
    for (const Case& c : cases) {
        const QRect placed = PopupMenu::place(c.size, c.anchor, c.flags, screen);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.what;
        EXPECT_EQ(placed.size(), c.size) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

// Runs on the real screen with the anchor 5 pixels above its bottom edge. The menu must end at or
// above the anchor and keep its left edge at the anchor.
TEST_F(MenuTest, AMenuOpenedNearTheBottomOfTheScreenFlipsAboveTheAnchor) {
    const QPoint anchor(screen().left() + 10, screen().bottom() - 5);
    PopupMenu* menu = PopupMenu::open(&owner, "menu.xml", anchor);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_LE(menu->geometry().bottom(), anchor.y());
    EXPECT_EQ(menu->geometry().left(), anchor.x());
    EXPECT_TRUE(screen().contains(menu->geometry()));
    menu->close();
}

// Trigger maps to left-button-up and Context to right-button-up, while Unknown sends nothing.
// After the wait, processEvents lets any stray third message arrive before the list is compared.
// The two codes are also pinned to their numeric values.
TEST_F(MenuTest, TrayButtonReleasesReachTheWindow) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    TrayIcon tray(&owner, QIcon(pixmap), "Clicksmith");
    QSystemTrayIcon& icon = tray.systemTrayIcon();
    emit icon.activated(QSystemTrayIcon::Trigger);
    emit icon.activated(QSystemTrayIcon::Context);
    emit icon.activated(QSystemTrayIcon::Unknown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.messages.size() >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.messages, (QList<Message>{{kMsgTrayIcon, 0, kMouseLeftButtonUp, {}},
                                              {kMsgTrayIcon, 0, kMouseRightButtonUp, {}}}));
    EXPECT_EQ(kMouseLeftButtonUp, 514);
    EXPECT_EQ(kMouseRightButtonUp, 517);
}

// The availability probe is injected as a function. checkAvailability signals only on a change, so
// four checks produce two changes.
TEST_F(MenuTest, TheIconNoticesANotificationAreaThatAppearsOrGoes) {
    bool area = false;
    TrayIcon tray(&owner, QIcon(), "Clicksmith", [&] { return area; });
    QList<bool> changes;
    QObject::connect(&tray, &TrayIcon::availableChanged, [&](bool now) { changes << now; });
    EXPECT_FALSE(tray.isAvailable());
    tray.checkAvailability();
    area = true;
    tray.checkAvailability();
    tray.checkAvailability();
    area = false;
    tray.checkAvailability();
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_FALSE(tray.isAvailable());
}

} // namespace
} // namespace clicksmith::test
