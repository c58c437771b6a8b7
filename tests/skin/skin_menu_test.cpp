// The menus of the skin: each builds through the toolkit and names only the commands its owner
// handles; the assignment menu offers every button function exactly once.

#include "skin_support.h"

#include "config/key_tables.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin_window.h"

#include <gtest/gtest.h>

#include <QMap>

namespace clicksmith::test {
namespace {

// A bare SkinWindow built from msg.xml, used only as the window that popup menus open against.
class MenuOwner : public SkinWindow {
public:
    QString skinFile() const override { return QStringLiteral("msg.xml"); }
    QString windowClassName() const override { return QStringLiteral("SkinMenuOwner"); }
};

// The button menu's expected commands: every name from FunctionNames, in table order. The test
// sorts them before comparing.
QStringList FunctionCommandNames() {
    QStringList names;
    for (const FunctionName& f : FunctionNames())
        names << f.name.toString();
    return names;
}

// The commands each menu must offer, and no others.
QMap<QString, QStringList> ExpectedItems() {
    // Keyed by the file names in MenuFiles. A file missing here gives an empty list, which
    // OffersExactlyItsCommandsEachOnce rejects.
    return {
        {QStringLiteral("traymenu.xml"), {QStringLiteral("configuration"), QStringLiteral("exit")}},
        {QStringLiteral("profilemenu.xml"),
         {QStringLiteral("import_profile"), QStringLiteral("export_profile")}},
        {QStringLiteral("macromenu.xml"),
         {QStringLiteral("rename_macro"), QStringLiteral("import_macro"),
          QStringLiteral("export_macro"), QStringLiteral("export_pw_macro")}},
        {QStringLiteral("macrodirmenu.xml"),
         {QStringLiteral("rename_macro_dir"), QStringLiteral("import_macro_dir"),
          QStringLiteral("export_macro_dir"), QStringLiteral("export_pw_macro_dir")}},
        {QStringLiteral("gunmenu.xml"),
         {QStringLiteral("rename_gun"), QStringLiteral("import_gun"), QStringLiteral("export_gun"),
          QStringLiteral("export_pw_gun")}},
        {QStringLiteral("gundirmenu.xml"),
         {QStringLiteral("rename_gun_dir"), QStringLiteral("import_gun_dir"),
          QStringLiteral("export_gun_dir"), QStringLiteral("export_pw_gun_dir")}},
        {QStringLiteral("buttonmenu.xml"), FunctionCommandNames()},
    };
}

class MenuTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override { UseSkin(); }
};

TEST_P(MenuTest, OffersExactlyItsCommandsEachOnce) {
    QString error;
    const QList<MenuEntry> entries = ReadMenu(GetParam(), &error);
    // The error stays empty only when the file opened and parsed without error.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList names;
    for (const MenuEntry& e : entries) {
        // Only items carry commands; sub-menu headers and separators are left out.
        if (e.kind == MenuEntry::Item)
            names << e.name;
    }
    QStringList expected = ExpectedItems().value(GetParam());
    ASSERT_FALSE(expected.isEmpty());
    // Sorting both lists makes the check independent of order.
    QStringList sorted = names;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // removeDuplicates returns how many it removed, so 0 means no command appears twice.
    EXPECT_EQ(sorted.removeDuplicates(), 0);
}

TEST_P(MenuTest, EveryEntryShowsATextAndNoEmptySubMenu) {
    const QList<MenuEntry> entries = ReadMenu(GetParam());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        if (e.kind == MenuEntry::Separator)
            continue;
        // Every item and sub-menu needs a textKey; only separators are exempt.
        EXPECT_FALSE(e.textKey.isEmpty()) << e.name.toStdString();
        if (e.kind == MenuEntry::SubMenu) {
            // The next entry is its first item.
            ASSERT_LT(i + 1, entries.size());
            // ReadMenu lists a sub-menu right before its children, so a next entry one level
            // deeper proves it has at least one child. A SubMenu at depth 0 followed by a depth-0
            // entry fails.
            EXPECT_EQ(entries[i + 1].depth, e.depth + 1) << e.textKey.toStdString();
        }
    }
}

TEST_P(MenuTest, BuildsThroughTheToolkit) {
    MenuOwner owner;
    ASSERT_TRUE(owner.create()) << owner.errorString().toStdString();
    QString error;
    PopupMenu* menu =
        PopupMenu::open(&owner, GetParam(), QPoint(10, 10), PopupMenu::AlignLeft, &error);
    ASSERT_NE(menu, nullptr) << error.toStdString();
    // Each expected command must exist in the built menu as an item of that name; extra items are
    // not checked here.
    for (const QString& name : ExpectedItems().value(GetParam()))
        EXPECT_NE(menu->item(name), nullptr) << name.toStdString();
    menu->close();
}

// One instance per file in MenuFiles, named by FileCaseName, e.g.
// MenuTest.OffersExactlyItsCommandsEachOnce/traymenu.
INSTANTIATE_TEST_SUITE_P(Skin, MenuTest, ::testing::ValuesIn(MenuFiles()), FileCaseName);

// The button page places its menu by counting 25 pixels a row.
TEST(ButtonMenu, RowsAre25PixelsHigh) {
    // Styled, because row heights come from the style sheet.
    UseSkin(true);
    MenuOwner owner;
    ASSERT_TRUE(owner.create());
    PopupMenu* menu = PopupMenu::open(&owner, QStringLiteral("buttonmenu.xml"), QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Every row except separators, sub-menu headers included, must be exactly 25 pixels tall.
        EXPECT_EQ(menu->actionGeometry(action).height(), 25) << action->text().toStdString();
    }
    menu->close();
}

TEST(ButtonMenu, GroupsTheFunctionsInSubMenus) {
    UseSkin();
    int topItems = 0;
    int subMenus = 0;
    for (const MenuEntry& e : ReadMenu(QStringLiteral("buttonmenu.xml"))) {
        // Counts every non-separator entry on the top level, sub-menu headers included; subMenus
        // counts nested menus at any depth.
        if (e.depth == 0 && e.kind != MenuEntry::Separator)
            ++topItems;
        if (e.kind == MenuEntry::SubMenu)
            ++subMenus;
    }
    // A menu of 57 items at one level would run off the screen.
    EXPECT_GE(subMenus, 4);
    EXPECT_LE(topItems, 16);
}

} // namespace
} // namespace clicksmith::test
