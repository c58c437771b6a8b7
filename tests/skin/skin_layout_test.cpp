// The layouts of the skin hold every control the windows and pages find by name, of the kind that
// reports the notification they wait for, inside the container that routes it to the right page.

#include "skin_support.h"

#include "config/key_tables.h"
#include "platform/ui/color_palette.h"
#include "platform/ui/language.h"
#include "platform/ui/skin_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>

#include <map>
#include <vector>

namespace clicksmith::test {
namespace {

// What a control must be to report what its page expects (see platform/ui/README.md).
enum class Kind {
    // A non-checkable button of any class.
    Button,
    // A checkable button, not a check box, that is auto-exclusive or in an exclusive button group;
    // see IsOption.
    Option,
    // A check box, or any checkable button that is not exclusive.
    Check,
    Combo,
    List,
    Slider,
    Edit,
    Label,
    // Any widget matching none of the other kinds, plain widgets and frames included.
    Container,
    // A QStackedWidget; KindName reports it as a tab layout.
    Stack,
    Palette
};

// Indexed by the enum's value, so the names must stay in the order of Kind: Kind::Stack, the tenth
// member, reads as "tab layout".
const char* KindName(Kind k) {
    static const char* names[] = {"button", "option", "check box", "combo",      "list",   "slider",
                                  "edit",   "label",  "container", "tab layout", "palette"};
    return names[int(k)];
}

// A QRadioButton is auto-exclusive by default and counts as an option; a QCheckBox is a check even
// inside an exclusive group, and a checkable push button in no group or a non-exclusive one is a
// check too.
bool IsOption(const QAbstractButton* b) {
    if (!b->isCheckable() || qobject_cast<const QCheckBox*>(b))
        return false;
    return b->autoExclusive() || (b->group() && b->group()->exclusive());
}

// ColorPalette and QStackedWidget are tested first so neither falls through to Container; whatever
// matches no test, a plain QWidget included, is a container.
Kind KindOf(const QWidget* w) {
    if (qobject_cast<const ColorPalette*>(w))
        return Kind::Palette;
    if (qobject_cast<const QStackedWidget*>(w))
        return Kind::Stack;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // Checkability decides a button's kind, not its class: a checkable QToolButton is a check
        // or an option.
        if (!b->isCheckable())
            return Kind::Button;
        return IsOption(b) ? Kind::Option : Kind::Check;
    }
    if (qobject_cast<const QComboBox*>(w))
        return Kind::Combo;
    if (qobject_cast<const QListWidget*>(w))
        return Kind::List;
    if (qobject_cast<const QSlider*>(w))
        return Kind::Slider;
    if (qobject_cast<const QLineEdit*>(w))
        return Kind::Edit;
    if (qobject_cast<const QLabel*>(w))
        return Kind::Label;
    return Kind::Container;
}

// A control: its name, kind, the page container it must lie in ("" for none), and optionally a
// container of its own page that must hold it.
struct Control {
    // Exact object name; the layout test requires exactly one widget with it.
    QString name;
    Kind kind;
    // Object name of the nearest enclosing page in kPages, as PageOf finds it; empty for controls
    // outside every page.
    QString page;
    // Object name of a widget that must be an ancestor; empty skips that check.
    QString within;
};

using Table = std::vector<Control>;

// Adds one entry for each n from first to last inclusive. The container name gets n only when it
// holds %1, so mouse_dpi_btn_3 must lie in dpi_setting_ver_3, while a name without %1 applies to
// every entry.
void AddNumbered(Table& t, const char* pattern, int first, int last, Kind kind, const char* page,
                 const char* within = "") {
    for (int n = first; n <= last; ++n) {
        const QString in = QString::fromLatin1(within).contains(QLatin1String("%1"))
                               ? QString::fromLatin1(within).arg(n)
                               : QString::fromLatin1(within);
        t.push_back({QString::fromLatin1(pattern).arg(n), kind, QString::fromLatin1(page), in});
    }
}

// Adds one entry per name, all with the same kind, page and container.
void Add(Table& t, std::initializer_list<const char*> names, Kind kind, const char* page,
         const char* within = "") {
    for (const char* name : names)
        t.push_back({QString::fromLatin1(name), kind, QString::fromLatin1(page),
                     QString::fromLatin1(within)});
}

// The expected controls of main.xml; entries with an empty page must sit outside every page
// container.
Table MainControls() {
    Table t;
    Add(t,
        {"exit_btn", "min_btn", "skin_btn", "setting_btn", "logo_btn", "btn_add_profile",
         "btn_delete_profile", "btn_menu_profile", "btn_reset_profile", "btn_apply"},
        Kind::Button, "");
    Add(t, {"key_btn", "performance_btn", "light_btn", "macro_btn", "gun_btn"}, Kind::Option, "");
    Add(t, {"profile_combo"}, Kind::Combo, "");
    Add(t, {"edit_profile_name"}, Kind::Edit, "");
    Add(t, {"device_label"}, Kind::Label, "");
    Add(t, {"config_tab", "main_tab"}, Kind::Stack, "");
    // The cover and the busy panel, which a later test requires to be direct children of the form.
    Add(t, {"ring_ver", "disable_window_ver"}, Kind::Container, "");

    const char* b = "ButtonPage";
    // Buttons 1 to 16 and 17 to 32 are paired: the button page test requires button n and button n
    // + 16 to share a place, one in each mode's container.
    AddNumbered(t, "button%1_btn", 1, 32, Kind::Button, b);
    AddNumbered(t, "button_mode_option_%1", 1, 2, Kind::Option, b);
    Add(t, {"office_mode_left", "office_mode_right", "game_mode_left", "game_mode_right"},
        Kind::Container, b);
    Add(t, {"ver_mouse_pic"}, Kind::Label, b);
    // Seventeen pictures: 0 is the idle mark, 1 to 16 the highlights later checked against the
    // mouse picture.
    AddNumbered(t, "control_button_pic_%1", 0, 16, Kind::Label, b);

    const char* p = "PerformancePage";
    AddNumbered(t, "prate_%1_option", 1, 4, Kind::Option, p);
    // The eight stage containers; each stage control below must lie in the container with its own
    // number.
    AddNumbered(t, "dpi_setting_ver_%1", 1, 8, Kind::Container, p);
    AddNumbered(t, "mouse_dpi_btn_%1", 1, 8, Kind::Option, p, "dpi_setting_ver_%1");
    AddNumbered(t, "mouse_dpi_value_%1", 1, 8, Kind::Label, p, "dpi_setting_ver_%1");
    AddNumbered(t, "mouse_dpi%1_slider", 1, 8, Kind::Slider, p, "dpi_setting_ver_%1");
    AddNumbered(t, "label_dpi_left_%1", 1, 8, Kind::Label, p, "dpi_setting_ver_%1");
    AddNumbered(t, "label_dpi_right_%1", 1, 8, Kind::Label, p, "dpi_setting_ver_%1");
    AddNumbered(t, "mouse_dpi_color%1", 1, 8, Kind::Button, p, "dpi_setting_ver_%1");
    Add(t, {"max_dpi_combo"}, Kind::Combo, p);
    Add(t,
        {"mouse_move_speed_slider", "scroll_speed_slider", "double_click_speed_slider",
         "key_response_slider"},
        Kind::Slider, p);
    Add(t, {"enhance_pointer_checkbox", "one_page_checkbox"}, Kind::Check, p);
    Add(t, {"lift_of_distance_ver"}, Kind::Container, p);
    // Nested containers: distance_slider_ver lies in lift_of_distance_ver and the slider in
    // distance_slider_ver, so the ancestor check also places the slider in the outer one.
    Add(t, {"distance_checkbox"}, Kind::Check, p, "lift_of_distance_ver");
    Add(t, {"distance_slider_ver"}, Kind::Container, p, "lift_of_distance_ver");
    Add(t, {"lift_of_distance_slider"}, Kind::Slider, p, "distance_slider_ver");
    Add(t, {"label_key_respsonse"}, Kind::Label, p);

    const char* l = "LightPage";
    AddNumbered(t, "light_mode_option_%1", 1, 12, Kind::Option, l);
    Add(t, {"brightness_ver", "breathing_ver", "color_ver", "length_ver"}, Kind::Container, l);
    Add(t, {"brightness_slider"}, Kind::Slider, l, "brightness_ver");
    Add(t, {"frequency_slider"}, Kind::Slider, l, "breathing_ver");
    Add(t, {"length_slider"}, Kind::Slider, l, "length_ver");
    AddNumbered(t, "option_color_mode_%1", 1, 2, Kind::Option, l, "color_ver");
    Add(t, {"current_color_control"}, Kind::Label, l, "color_ver");
    Add(t, {"select_color_Pallet"}, Kind::Palette, l, "color_ver");
    Add(t, {"r_edit", "g_edit", "b_edit"}, Kind::Edit, l, "color_ver");
    Add(t, {"btn_fix_color"}, Kind::Button, l, "color_ver");
    AddNumbered(t, "btn_cycle_color_%1", 1, 8, Kind::Button, l, "color_ver");

    const char* m = "MacroPage";
    Add(t, {"macro_combo", "macro_mouse_action_combo"}, Kind::Combo, m);
    Add(t, {"macro_list", "macro_action_list"}, Kind::List, m);
    Add(t,
        {"btn_add_macro_floder", "btn_delete_macro_floder", "btn_menu_macro_floder",
         "btn_add_macro", "btn_delete_macro", "btn_menu_macro", "btn_macro_move_up",
         "btn_macro_move_down", "btn_macro_action_delete", "btn_macro_clear_all",
         "btn_insert_move"},
        Kind::Button, m);
    Add(t,
        {"edit_macro_name", "edit_loop_time", "edit_default_delay", "edit_insert_x",
         "edit_insert_y"},
        Kind::Edit, m);
    AddNumbered(t, "macro_delay_option_%1", 1, 3, Kind::Option, m);
    Add(t, {"btn_record"}, Kind::Check, m);
    Add(t, {"macro_key_hor", "macro_delay_hor", "macro_mouse_move_hor"}, Kind::Container, m);
    Add(t, {"edit_macro_action"}, Kind::Edit, m, "macro_key_hor");
    // Listed a second time: the entry above checks only its page, this one also requires it inside
    // macro_key_hor, and both still need the single match by name.
    Add(t, {"macro_mouse_action_combo"}, Kind::Combo, m, "macro_key_hor");
    Add(t, {"edit_macro_delay"}, Kind::Edit, m, "macro_delay_hor");
    Add(t, {"edit_macro_action_x", "edit_macro_action_y"}, Kind::Edit, m, "macro_mouse_move_hor");

    const char* g = "GunPage";
    Add(t, {"gun_combo", "zidan_combo"}, Kind::Combo, g);
    Add(t, {"gun_list"}, Kind::List, g);
    Add(t,
        {"btn_add_gun_floder", "btn_delete_gun_floder", "btn_menu_gun_floder", "btn_add_gun",
         "btn_delete_gun", "btn_menu_gun"},
        Kind::Button, g);
    Add(t, {"edit_gun_name"}, Kind::Edit, g);
    // The bullets are one table, edited in place; the aim path is drawn into its panel.
    Add(t, {"bullet_table", "aim_path_panel"}, Kind::Container, g);
    return t;
}

// The three buttons each dialog table starts with; dpi.xml and macrolistitem.xml are built without
// them.
Table DialogButtons() {
    Table t;
    Add(t, {"ok_btn", "cancel_btn", "exit_btn"}, Kind::Button, "");
    return t;
}

// Maps each layout file name to its expected controls; a file from LayoutFiles with no entry here
// fails HoldsEveryControlByNameKindAndPlace at its lookup.
std::map<QString, Table> AllTables() {
    std::map<QString, Table> tables;
    tables[QStringLiteral("main.xml")] = MainControls();

    Table msg = DialogButtons();
    Add(msg, {"label_title", "label_string"}, Kind::Label, "");
    tables[QStringLiteral("msg.xml")] = msg;

    // A single label with empty page and container, so it must lie outside every page and no
    // ancestor is checked.
    tables[QStringLiteral("dpi.xml")] = {{QStringLiteral("dpi_value_label"), Kind::Label, {}, {}}};

    // Copied from msg, so editname.xml must hold the message box's buttons and labels as well as
    // the name edit.
    Table name = msg;
    Add(name, {"edit_name"}, Kind::Edit, "");
    tables[QStringLiteral("editname.xml")] = name;

    Table fire = DialogButtons();
    Add(fire, {"edit_time", "edit_delay"}, Kind::Edit, "");
    tables[QStringLiteral("fireclick.xml")] = fire;

    Table shortcut = DialogButtons();
    AddNumbered(shortcut, "check_flag_%1", 1, 4, Kind::Check, "");
    Add(shortcut, {"edit_key"}, Kind::Edit, "");
    tables[QStringLiteral("shortcut.xml")] = shortcut;

    Table macro = DialogButtons();
    Add(macro, {"macro_list"}, Kind::List, "");
    Add(macro, {"macro_combo"}, Kind::Combo, "");
    // The same three names appear in selectgun.xml; EachGroupHoldsOneChoice checks each trio as
    // one group.
    AddNumbered(macro, "repeat_%1", 1, 3, Kind::Option, "");
    tables[QStringLiteral("selectmacro.xml")] = macro;

    Table gun = DialogButtons();
    Add(gun, {"gun_list"}, Kind::List, "");
    Add(gun, {"gun_combo"}, Kind::Combo, "");
    Add(gun, {"btn_gun_color"}, Kind::Button, "");
    AddNumbered(gun, "repeat_%1", 1, 3, Kind::Option, "");
    tables[QStringLiteral("selectgun.xml")] = gun;

    Table color = DialogButtons();
    Add(color, {"current_color_control"}, Kind::Label, "");
    Add(color, {"r_edit", "g_edit", "b_edit"}, Kind::Edit, "");
    Add(color, {"color_Pallet"}, Kind::Palette, "");
    tables[QStringLiteral("selectcolor.xml")] = color;

    // A list row has no dialog buttons, only its three column labels.
    Table row;
    Add(row, {"key", "action", "delay"}, Kind::Label, "");
    tables[QStringLiteral("macrolistitem.xml")] = row;
    return tables;
}

// The page containers PageOf stops at; a page left out here makes its controls report an outer
// page or none.
const QStringList kPages = {QStringLiteral("ButtonPage"), QStringLiteral("PerformancePage"),
                            QStringLiteral("LightPage"), QStringLiteral("MacroPage"),
                            QStringLiteral("GunPage")};

// The page container around a control, as the toolkit routes its notifications.
QString PageOf(const QWidget* w) {
    // Starts at the parent, so a page container itself reports the page around it, and stops at
    // the nearest page; a control outside every page gets an empty string, which equals the empty
    // page of its table entry.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (kPages.contains(p->objectName()))
            return p->objectName();
    }
    return {};
}

class LayoutTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override { UseSkin(); }
};

// For each expected control: exactly one widget in the form bears the name, its kind and page
// match, and the named container, when given, is an ancestor. The count check is an ASSERT, so a
// missing or duplicated name ends the test there, with SCOPED_TRACE naming the control.
TEST_P(LayoutTest, HoldsEveryControlByNameKindAndPlace) {
    const auto form = LoadForm(GetParam());
    ASSERT_NE(form, nullptr) << GetParam().toStdString();
    const auto tables = AllTables();
    const auto it = tables.find(GetParam());
    ASSERT_NE(it, tables.end());
    for (const Control& c : it->second) {
        SCOPED_TRACE(c.name.toStdString());
        const auto found = form->findChildren<QWidget*>(c.name);
        ASSERT_EQ(found.size(), 1) << "controls named so";
        const QWidget* w = found.first();
        EXPECT_EQ(KindOf(w), c.kind)
            << "is a " << KindName(KindOf(w)) << ", should be a " << KindName(c.kind);
        EXPECT_EQ(PageOf(w), c.page);
        if (!c.within.isEmpty()) {
            // findChild takes the first match; NamesEachControlOnce is what keeps container names
            // unique.
            const QWidget* holder = form->findChild<QWidget*>(c.within);
            ASSERT_NE(holder, nullptr) << c.within.toStdString();
            EXPECT_TRUE(holder->isAncestorOf(w)) << "outside " << c.within.toStdString();
        }
    }
}

// Counts every named descendant, listed in a table or not, and fails each name used more than
// once; empty names and the qt_ names Qt gives its own inner widgets are ignored.
TEST_P(LayoutTest, NamesEachControlOnce) {
    const auto form = LoadForm(GetParam());
    ASSERT_NE(form, nullptr);
    QMap<QString, int> seen;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            ++seen[w->objectName()];
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// Builds the layout through SkinWindow, with a local subclass returning the parameter as its skin
// file.
TEST_P(LayoutTest, BuildsAsAWindow) {
    struct Window : SkinWindow {
        QString file;
        QString skinFile() const override { return file; }
        QString windowClassName() const override { return QStringLiteral("SkinTestWnd"); }
    } window;
    window.file = GetParam();
    ASSERT_TRUE(window.create()) << window.errorString().toStdString();
    window.buildAllSections(); // the sections a user opens later must build as well
    // After buildAllSections none of these four sections may still wait to be built.
    for (const char* name : {"PerformancePage", "LightPage", "MacroPage", "GunPage"})
        EXPECT_FALSE(window.isSectionWaiting(QLatin1String(name))) << name;
    // A layout that builds to zero width or height fails here.
    const QSize size = window.form()->size();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
}

// One instance per file from LayoutFiles, each named by FileCaseName.
INSTANTIATE_TEST_SUITE_P(Skin, LayoutTest, ::testing::ValuesIn(LayoutFiles()), FileCaseName);

// Options of one group: checking any one unchecks the others, whatever their parents.
TEST(LayoutOptions, EachGroupHoldsOneChoice) {
    // Auto-exclusion ties only buttons with the same parent, so options spread over containers,
    // such as each mouse_dpi_btn_n in its own dpi_setting_ver_n, pass only if an exclusive button
    // group joins them.
    UseSkin();
    struct Group {
        const char* layout;
        QStringList names;
    };
    // Expands the pattern with 1 to count, for example prate_1_option to prate_4_option for a
    // count of 4.
    auto numbered = [](const char* pattern, int count) {
        QStringList names;
        for (int n = 1; n <= count; ++n)
            names << QString::fromLatin1(pattern).arg(n);
        return names;
    };
    const Group groups[] = {
        {"main.xml",
         {QStringLiteral("key_btn"), QStringLiteral("performance_btn"), QStringLiteral("light_btn"),
          QStringLiteral("macro_btn"), QStringLiteral("gun_btn")}},
        {"main.xml", numbered("button_mode_option_%1", 2)},
        {"main.xml", numbered("prate_%1_option", 4)},
        {"main.xml", numbered("mouse_dpi_btn_%1", 8)},
        {"main.xml", numbered("light_mode_option_%1", 12)},
        {"main.xml", numbered("option_color_mode_%1", 2)},
        {"main.xml", numbered("macro_delay_option_%1", 3)},
        {"selectmacro.xml", numbered("repeat_%1", 3)},
        {"selectgun.xml", numbered("repeat_%1", 3)},
    };
    for (const Group& g : groups) {
        // Each group loads a fresh form, so checked buttons of one group do not carry into the
        // next.
        const auto form = LoadForm(QString::fromLatin1(g.layout));
        ASSERT_NE(form, nullptr);
        for (const QString& chosen : g.names) {
            SCOPED_TRACE(chosen.toStdString());
            auto* button = form->findChild<QAbstractButton*>(chosen);
            ASSERT_NE(button, nullptr);
            button->setChecked(true);
            for (const QString& other : g.names) {
                const auto* o = form->findChild<QAbstractButton*>(other);
                ASSERT_NE(o, nullptr);
                EXPECT_EQ(o->isChecked(), other == chosen) << other.toStdString();
            }
        }
    }
}

// Page 0 of config_tab is main_tab itself, so the button, performance and light pages lie two
// stacks deep; both stacks start at page 0 with key_btn checked, which opens on ButtonPage.
TEST(MainLayout, SectionsSitInTheTabsTheSelectorsSwitch) {
    UseSkin();
    const auto form = LoadForm(QStringLiteral("main.xml"));
    ASSERT_NE(form, nullptr);
    auto* config = form->findChild<QStackedWidget*>(QStringLiteral("config_tab"));
    auto* main = form->findChild<QStackedWidget*>(QStringLiteral("main_tab"));
    ASSERT_TRUE(config && main);
    ASSERT_EQ(config->count(), 3);
    EXPECT_EQ(config->widget(0), main);
    EXPECT_EQ(config->widget(1)->objectName(), QStringLiteral("MacroPage"));
    EXPECT_EQ(config->widget(2)->objectName(), QStringLiteral("GunPage"));
    ASSERT_EQ(main->count(), 3);
    EXPECT_EQ(main->widget(0)->objectName(), QStringLiteral("ButtonPage"));
    EXPECT_EQ(main->widget(1)->objectName(), QStringLiteral("PerformancePage"));
    EXPECT_EQ(main->widget(2)->objectName(), QStringLiteral("LightPage"));
    EXPECT_EQ(config->currentIndex(), 0);
    EXPECT_EQ(main->currentIndex(), 0);
    EXPECT_TRUE(form->findChild<QAbstractButton*>(QStringLiteral("key_btn"))->isChecked());
    EXPECT_EQ(form->size(), QSize(800, 572));
}

TEST(MainLayout, CoverAndBusyPanelStartHiddenAndLieOverEverything) {
    UseSkin();
    const auto form = LoadForm(QStringLiteral("main.xml"));
    ASSERT_NE(form, nullptr);
    // Direct children in creation order; both covers must come after config_tab in it.
    const QObjectList& top = form->children();
    const auto* tabs = form->findChild<QWidget*>(QStringLiteral("config_tab"));
    for (const char* name : {"ring_ver", "disable_window_ver"}) {
        SCOPED_TRACE(name);
        auto* cover = form->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->parentWidget(), form.get());
        EXPECT_TRUE(cover->isHidden());
        // Later children are drawn over earlier ones: both come after the pages.
        EXPECT_GT(top.indexOf(cover), top.indexOf(tabs));
    }
    // The cover blocks the whole window while a dialog runs; the busy panel only shows, centred.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("disable_window_ver"))->geometry(),
              form->rect());
    const QRect busy = form->findChild<QWidget*>(QStringLiteral("ring_ver"))->geometry();
    EXPECT_EQ(busy.center(), form->rect().center());
    // For the 800 by 572 form, 800 x 572 / 8 = 57200, so the busy panel must cover fewer than
    // 57200 pixels; a 230 by 230 panel, 52900, passes.
    EXPECT_LT(busy.width() * busy.height(), form->width() * form->height() / 8);
}

// Office mode shows at first, no highlight does, and each office button shares its place with its
// game button.
TEST(MainLayout, ButtonPageShowsOneModeAndOneHighlightAtATime) {
    UseSkin();
    const auto form = LoadForm(QStringLiteral("main.xml"));
    ASSERT_NE(form, nullptr);
    auto get = [&](const QString& name) {
        return form->findChild<QWidget*>(name);
    };
    EXPECT_FALSE(get(QStringLiteral("office_mode_left"))->isHidden());
    EXPECT_FALSE(get(QStringLiteral("office_mode_right"))->isHidden());
    EXPECT_TRUE(get(QStringLiteral("game_mode_left"))->isHidden());
    EXPECT_TRUE(get(QStringLiteral("game_mode_right"))->isHidden());

    const QRect mouse = get(QStringLiteral("ver_mouse_pic"))->geometry();
    EXPECT_FALSE(get(QStringLiteral("control_button_pic_0"))->isHidden());
    // The idle mark lies on the mouse; each highlight covers it whole.
    EXPECT_TRUE(mouse.contains(get(QStringLiteral("control_button_pic_0"))->geometry()));
    for (int k = 1; k <= 16; ++k) {
        const QWidget* pic = get(QStringLiteral("control_button_pic_%1").arg(k));
        // Each highlight has exactly the mouse picture's rectangle, so showing one covers the
        // picture.
        EXPECT_EQ(pic->geometry(), mouse) << k;
        EXPECT_TRUE(pic->isHidden()) << k;
    }
    // A button's office and game controls take the same place, each in its mode's half.
    for (int n = 1; n <= 16; ++n) {
        const QWidget* office = get(QStringLiteral("button%1_btn").arg(n));
        const QWidget* game = get(QStringLiteral("button%1_btn").arg(n + 16));
        EXPECT_EQ(office->geometry(), game->geometry()) << n;
        // The side comes from the office parent's name; any name not ending in left counts as
        // right, and then the next check fails unless the parent is office_mode_right. For example
        // button3_btn under office_mode_left requires button19_btn under game_mode_left.
        const QString side = office->parentWidget()->objectName().endsWith(QLatin1String("left"))
                                 ? QStringLiteral("left")
                                 : QStringLiteral("right");
        EXPECT_EQ(office->parentWidget()->objectName(), QStringLiteral("office_mode_") + side);
        EXPECT_EQ(game->parentWidget()->objectName(), QStringLiteral("game_mode_") + side);
    }
}

// Ranges the pages rely on without setting them.
TEST(MainLayout, SlidersAndChoicesKeepTheRangesTheDeviceTakes) {
    UseSkin();
    const auto form = LoadForm(QStringLiteral("main.xml"));
    ASSERT_NE(form, nullptr);
    auto slider = [&](const char* name) {
        return form->findChild<QSlider*>(QLatin1String(name));
    };
    // Sent as 4 minus the position.
    for (const char* name : {"frequency_slider", "length_slider"}) {
        // With a minimum of 0 and a maximum of 4, the value sent stays between 0 and 4.
        EXPECT_GE(slider(name)->minimum(), 0) << name;
        EXPECT_LE(slider(name)->maximum(), 4) << name;
    }
    // Exactly 1 to 11.
    EXPECT_EQ(slider("mouse_move_speed_slider")->minimum(), 1);
    EXPECT_EQ(slider("mouse_move_speed_slider")->maximum(), 11);
    // Double-click time is 900 - 70 x position: it must stay positive.
    EXPECT_GE(slider("double_click_speed_slider")->minimum(), 0);
    // With the next check this bounds the maximum: it must be at least 1, and 900 - 70 x 12 = 60
    // passes while 900 - 70 x 13 = -10 fails, so 12 is the largest allowed.
    EXPECT_LT(900 - 70 * slider("double_click_speed_slider")->maximum(), 900);
    EXPECT_GT(900 - 70 * slider("double_click_speed_slider")->maximum(), 0);
    EXPECT_GE(slider("scroll_speed_slider")->minimum(), 1);
    // Key response and brightness may not go above 255.
    EXPECT_LE(slider("key_response_slider")->maximum(), 255);
    EXPECT_LE(slider("brightness_slider")->maximum(), 255);

    auto combo = [&](const char* name) {
        return form->findChild<QComboBox*>(QLatin1String(name));
    };
    // Thirty items in order, item k reading k + 1.
    ASSERT_EQ(combo("zidan_combo")->count(), 30);
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(combo("zidan_combo")->itemText(k), QString::number(k + 1));
    // Eight items in order, item k reading k + 1.
    ASSERT_EQ(combo("max_dpi_combo")->count(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(combo("max_dpi_combo")->itemText(k), QString::number(k + 1));
    // Item i is mouse button code 240 + i, and reads as the language's name of that code.
    ASSERT_EQ(combo("macro_mouse_action_combo")->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(combo("macro_mouse_action_combo")->itemText(i),
                  Language::global().text(UsageTextKey(240 + i)));
}

// Each name edit must refuse more than 49 characters.
TEST(Layouts, NameEditsHoldNoMoreThanARecordStores) {
    UseSkin();
    const std::pair<const char*, const char*> edits[] = {{"main.xml", "edit_profile_name"},
                                                         {"main.xml", "edit_macro_name"},
                                                         {"main.xml", "edit_gun_name"},
                                                         {"editname.xml", "edit_name"}};
    for (const auto& [layout, name] : edits) {
        const auto form = LoadForm(QLatin1String(layout));
        ASSERT_NE(form, nullptr);
        const auto* edit = form->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_LE(edit->maxLength(), 49) << name;
    }
}

} // namespace
} // namespace clicksmith::test
