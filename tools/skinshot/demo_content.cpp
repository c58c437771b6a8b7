/*
 * Fills a loaded skin layout with fixed sample content for a picture, choosing what to fill by the
 * layout's file name in fillDemoContent. Every helper looks up its control by object name with a
 * recursive findChild. When the control is missing or of another type, the helper does nothing, so
 * one routine serves layouts that lack some controls. For main.xml the five page fillers run in
 * turn on the same form, while each dialog layout gets a small fixed set of values.
 */
#include "demo_content.h"

#include "config/key_tables.h"
#include "config/profile_defaults.h"
#include "platform/ui/color_palette.h"
#include "platform/ui/image_string.h"
#include "platform/ui/language.h"
#include "platform/ui/list_row.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>

namespace {

using namespace clicksmith;

// T defaults to QWidget, so a plain get matches any widget type. The result is null when no child
// has that name and type.
template <class T = QWidget>
T* get(QWidget* form, const QString& name) {
    return form->findChild<T*>(name);
}

void setText(QWidget* form, const QString& name, const QString& text) {
    // The types are tried in order: label, then button, then line edit, and the first match wins.
    // A control of any other type keeps its text.
    if (auto* label = get<QLabel>(form, name))
        label->setText(text);
    else if (auto* button = get<QAbstractButton>(form, name))
        button->setText(text);
    else if (auto* edit = get<QLineEdit>(form, name))
        edit->setText(text);
}

// Unlike setText, this accepts any widget type and passes the language key to setTextKey rather
// than a finished text.
void setKey(QWidget* form, const QString& name, const QString& key) {
    if (QWidget* w = get(form, name))
        setTextKey(w, key);
}

void check(QWidget* form, const QString& name) {
    if (auto* b = get<QAbstractButton>(form, name))
        b->setChecked(true);
}

void show(QWidget* form, const QString& name, bool visible) {
    if (QWidget* w = get(form, name))
        w->setVisible(visible);
}

// How a page paints a swatch: its background takes the colour.
void paint(QWidget* form, const QString& name, QRgb rgb) {
    if (QWidget* w = get(form, name))
        w->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor(rgb).name()));
}

void fill(QWidget* form, const QString& name, const QStringList& items, int current = 0) {
    if (auto* combo = get<QComboBox>(form, name)) {
        // Clearing first means a second call on the same combo replaces its items instead of
        // appending to them.
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(current);
    }
}

// Library rows as the pages add them: locked ones carry the lock picture.
void fillLibrary(QWidget* form, const QString& name, const QStringList& rows, int locked,
                 const QString& lockImage) {
    auto* list = get<QListWidget>(form, name);
    if (!list)
        return;
    // Only the row whose index equals locked gets the picture. With three rows and locked 2, only
    // the third row is marked, and an index outside the list marks none.
    for (int i = 0; i < rows.size(); ++i)
        addTextRow(list, rows[i], 30, i == locked ? lockImage : QString());
    list->setCurrentRow(0);
}

// Shared by the DPI stage swatches and the light page's cycle buttons, where stage i uses entry
// i-1.
const QRgb kStageColors[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                              0xFFFF00FF, 0xFF00FFFF, 0xFFFF8000, 0xFFFFFFFF};

void fillButtonPage(QWidget* form) {
    // All 32 buttons get their default function's label first. The calls below then overwrite
    // buttons 8, 9, 10 and 18, so they must run after this loop.
    for (int n = 0; n < 32; ++n)
        setKey(form, QStringLiteral("button%1_btn").arg(n + 1),
               FunctionLabelKey(DefaultFunction(n)));
    const Language& lan = Language::global();
    // Joins three language texts with '+', giving the ctrl text, the shift text and the key_C text
    // in that order.
    setText(form, QStringLiteral("button8_btn"),
            lan.text(QStringLiteral("ctrl_text")) + QLatin1Char('+') +
                lan.text(QStringLiteral("shift_text")) + QLatin1Char('+') +
                lan.text(QStringLiteral("key_C")));
    setText(form, QStringLiteral("button9_btn"),
            lan.text(QStringLiteral("set_macro_text")) + QStringLiteral("Fps-Reload"));
    setKey(form, QStringLiteral("button10_btn"), QStringLiteral("fire_click_text"));
    setText(form, QStringLiteral("button18_btn"),
            lan.text(QStringLiteral("set_gun_text")) + QStringLiteral("Rifles-AK"));
}

void fillPerformancePage(QWidget* form) {
    const int values[8] = {4, 8, 16, 24, 32, 64, 100, 160};
    // Stage i uses values[i-1] for its slider, its value label and its swatch colour. For example,
    // stage 1 gets 4 and stage 8 gets 160.
    for (int i = 1; i <= 8; ++i) {
        if (auto* slider = get<QSlider>(form, QStringLiteral("mouse_dpi%1_slider").arg(i)))
            slider->setValue(values[i - 1]);
        setText(form, QStringLiteral("mouse_dpi_value_%1").arg(i), DpiValueText(values[i - 1], 38));
        paint(form, QStringLiteral("mouse_dpi_color%1").arg(i), kStageColors[i - 1]);
    }
    check(form, QStringLiteral("mouse_dpi_btn_3"));
    check(form, QStringLiteral("prate_4_option"));
    // Index 7 selects "8", the last of the eight entries.
    fill(form, QStringLiteral("max_dpi_combo"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
         7);
    check(form, QStringLiteral("distance_checkbox"));
    if (auto* s = get<QSlider>(form, QStringLiteral("mouse_move_speed_slider")))
        s->setValue(6);
    if (auto* s = get<QSlider>(form, QStringLiteral("scroll_speed_slider")))
        s->setValue(3);
    if (auto* s = get<QSlider>(form, QStringLiteral("double_click_speed_slider")))
        s->setValue(5);
    if (auto* s = get<QSlider>(form, QStringLiteral("key_response_slider")))
        s->setValue(4);
    setText(form, QStringLiteral("label_key_respsonse"), QStringLiteral("4 ms"));
}

void fillLightPage(QWidget* form) {
    check(form, QStringLiteral("light_mode_option_10"));
    check(form, QStringLiteral("option_color_mode_1"));
    show(form, QStringLiteral("length_ver"), false);
    paint(form, QStringLiteral("current_color_control"), 0xFFFF5A00);
    paint(form, QStringLiteral("btn_fix_color"), 0xFFFF5A00);
    for (int i = 1; i <= 8; ++i)
        paint(form, QStringLiteral("btn_cycle_color_%1").arg(i), kStageColors[i - 1]);
    // The palette is looked up like any other control and is skipped when the layout lacks it.
    if (auto* palette = get<ColorPalette>(form, QStringLiteral("select_color_Pallet")))
        palette->setColor(0xFFFF5A00);
    setText(form, QStringLiteral("r_edit"), QStringLiteral("255"));
    setText(form, QStringLiteral("g_edit"), QStringLiteral("90"));
    setText(form, QStringLiteral("b_edit"), QStringLiteral("0"));
    if (auto* s = get<QSlider>(form, QStringLiteral("brightness_slider")))
        s->setValue(200);
    if (auto* s = get<QSlider>(form, QStringLiteral("frequency_slider")))
        s->setValue(3);
}

struct DemoAction {
    int code;
    int kind; // 0 move, 1 press, 2 release
    int delay;
    int x, y;
};

void fillMacroPage(QWidget* form) {
    fill(form, QStringLiteral("macro_combo"), {QStringLiteral("Fps"), QStringLiteral("Work")});
    fillLibrary(
        form, QStringLiteral("macro_list"),
        {QStringLiteral("Reload"), QStringLiteral("Burst fire"), QStringLiteral("Quick build")}, 2,
        QStringLiteral("res='skins/lock.png' dest='250,0,280,30'"));
    setText(form, QStringLiteral("edit_macro_name"), QStringLiteral("Reload"));
    setText(form, QStringLiteral("edit_loop_time"), QStringLiteral("1"));
    setText(form, QStringLiteral("edit_default_delay"), QStringLiteral("50"));
    setText(form, QStringLiteral("edit_insert_x"), QStringLiteral("0"));
    setText(form, QStringLiteral("edit_insert_y"), QStringLiteral("0"));
    check(form, QStringLiteral("macro_delay_option_2"));

    auto* list = get<QListWidget>(form, QStringLiteral("macro_action_list"));
    // Traced through the loop below: code 21 gives a keyboard press row and a release row. Code
    // 240 gives a mouse press, while 246 with kind 0 gives a move row showing "X: 12 Y: -5". After
    // that come a 240 release and a 225 press and release.
    const DemoAction actions[] = {{21, 1, 50, 0, 0},    {21, 2, 30, 0, 0},  {240, 1, 20, 0, 0},
                                  {246, 0, 10, 12, -5}, {240, 2, 10, 0, 0}, {225, 1, 40, 0, 0},
                                  {225, 2, 10, 0, 0}};
    for (const DemoAction& a : actions) {
        // A missing list or a row that could not be added ends the loop. The rows already added
        // stay in the list.
        QWidget* row = list ? addLayoutRow(list, QStringLiteral("macrolistitem.xml"), 30) : nullptr;
        if (!row)
            break;
        auto* key = row->findChild<QLabel*>(QStringLiteral("key"));
        auto* action = row->findChild<QLabel*>(QStringLiteral("action"));
        auto* delay = row->findChild<QLabel*>(QStringLiteral("delay"));
        // A row template that lacks any of the three labels stops the loop before that row is
        // filled.
        if (!key || !action || !delay)
            break;
        delay->setText(QString::number(a.delay));
        // Move rows show only their offsets. Their code is not used, and the loop goes straight to
        // the next action.
        if (a.kind == 0) {
            setTextKey(key, QStringLiteral("mouse_move_text"));
            setBackgroundImage(key, QStringLiteral("res='skins/move.png' dest='2,2,28,28'"));
            action->setText(QStringLiteral("X: %1 Y: %2").arg(a.x).arg(a.y));
            continue;
        }
        setTextKey(key, UsageTextKey(a.code));
        // Codes of 240 and up get the mouse picture, which here covers the 240 press and release.
        // Codes 21 and 225 get the keyboard picture.
        setBackgroundImage(key, a.code >= 240
                                    ? QStringLiteral("res='skins/mouse.png' dest='2,2,28,28'")
                                    : QStringLiteral("res='skins/keyboard_key_action.png' "
                                                     "dest='5,6,35,24'"));
        // Kind 1 shows the key-down text and picture. Any other kind reaching this point, here
        // only 2, shows key-up.
        setTextKey(action, a.kind == 1 ? QStringLiteral("key_down_action")
                                       : QStringLiteral("key_up_action"));
        setBackgroundImage(
            action, a.kind == 1 ? QStringLiteral("res='skins/macro_key_down.png' dest='5,6,21,24'")
                                : QStringLiteral("res='skins/macro_key_up.png' dest='5,6,21,24'"));
    }
    if (list)
        list->setCurrentRow(0);
    show(form, QStringLiteral("macro_key_hor"), true);
    show(form, QStringLiteral("edit_macro_action"), true);
    show(form, QStringLiteral("macro_mouse_action_combo"), false);
    show(form, QStringLiteral("macro_mouse_move_hor"), false);
    show(form, QStringLiteral("macro_delay_hor"), true);
    setKey(form, QStringLiteral("edit_macro_action"), QStringLiteral("key_R"));
    setText(form, QStringLiteral("edit_macro_delay"), QStringLiteral("50"));
    // The meter as the page fills it (the timeline is drawn by the page itself).
    if (auto* bar = get<QProgressBar>(form, QStringLiteral("macro_fit_bar")))
        bar->setValue(22);
    // The arg calls fill the text's placeholders in order, first with 22 and then with 128. The 22
    // matches the bar value set just above.
    setText(form, QStringLiteral("macro_fit_label"),
            Language::global().text(QStringLiteral("macro_fits_text")).arg(22).arg(128));
}

void fillGunPage(QWidget* form) {
    fill(form, QStringLiteral("gun_combo"), {QStringLiteral("Rifles"), QStringLiteral("Pistols")});
    fillLibrary(form, QStringLiteral("gun_list"),
                {QStringLiteral("AK"), QStringLiteral("M4"), QStringLiteral("Scout")}, 2,
                QStringLiteral("res='skins/lock.png' dest='250,0,280,30'"));
    setText(form, QStringLiteral("edit_gun_name"), QStringLiteral("AK"));
    QStringList counts;
    // The counts run from "1" to "30", so the index 11 passed to fill below selects "12".
    for (int i = 1; i <= 30; ++i)
        counts << QString::number(i);
    fill(form, QStringLiteral("gun_combo"), {QStringLiteral("Rifles"), QStringLiteral("Pistols")});
    fill(form, QStringLiteral("zidan_combo"), counts, 11);
}

// Shared by the macro and gun selection dialogs; only the names of the combo and list differ. The
// lock picture's dest differs from the one used in the main page's lists.
void fillSelectDialog(QWidget* form, const QString& combo, const QString& list) {
    fill(form, combo, {QStringLiteral("Fps"), QStringLiteral("Work")});
    fillLibrary(
        form, list,
        {QStringLiteral("Reload"), QStringLiteral("Burst fire"), QStringLiteral("Quick build")}, 2,
        QStringLiteral("res='skins/lock.png' dest='160,0,190,30'"));
    check(form, QStringLiteral("repeat_1"));
    paint(form, QStringLiteral("btn_gun_color"), 0xFFFF0000);
}

} // namespace

void fillDemoContent(QWidget* form, const QString& layout) {
    // The layout is compared by exact file name. A name not listed here leaves the form untouched.
    if (layout == QLatin1String("main.xml")) {
        fill(form, QStringLiteral("profile_combo"),
             {QStringLiteral("Default"), QStringLiteral("Shooter"), QStringLiteral("Work")});
        setText(form, QStringLiteral("edit_profile_name"), QStringLiteral("Default"));
        setText(form, QStringLiteral("device_label"), QStringLiteral("Virtual mouse"));
        // All five fillers run on the same form, since main.xml holds every section at once.
        fillButtonPage(form);
        fillPerformancePage(form);
        fillLightPage(form);
        fillMacroPage(form);
        fillGunPage(form);
    } else if (layout == QLatin1String("selectmacro.xml")) {
        fillSelectDialog(form, QStringLiteral("macro_combo"), QStringLiteral("macro_list"));
    } else if (layout == QLatin1String("selectgun.xml")) {
        fillSelectDialog(form, QStringLiteral("gun_combo"), QStringLiteral("gun_list"));
    } else if (layout == QLatin1String("selectcolor.xml")) {
        // The palette and the current-colour swatch both get the same value.
        if (auto* palette = get<ColorPalette>(form, QStringLiteral("color_Pallet")))
            palette->setColor(0xFF102030);
        paint(form, QStringLiteral("current_color_control"), 0xFF102030);
        setText(form, QStringLiteral("r_edit"), QStringLiteral("16"));
        setText(form, QStringLiteral("g_edit"), QStringLiteral("32"));
        setText(form, QStringLiteral("b_edit"), QStringLiteral("48"));
    } else if (layout == QLatin1String("msg.xml")) {
        setKey(form, QStringLiteral("label_title"), QStringLiteral("warning_title_text"));
        setKey(form, QStringLiteral("label_string"), QStringLiteral("delete_profile_text"));
    } else if (layout == QLatin1String("editname.xml")) {
        setKey(form, QStringLiteral("label_title"), QStringLiteral("add_macro_text"));
        setKey(form, QStringLiteral("label_string"), QStringLiteral("input_macro_text"));
        setText(form, QStringLiteral("edit_name"), QStringLiteral("Reload"));
    } else if (layout == QLatin1String("dpi.xml")) {
        setText(form, QStringLiteral("dpi_value_label"), QStringLiteral("DPI :1600"));
    } else if (layout == QLatin1String("fireclick.xml")) {
        setText(form, QStringLiteral("edit_time"), QStringLiteral("3"));
        setText(form, QStringLiteral("edit_delay"), QStringLiteral("20"));
    } else if (layout == QLatin1String("shortcut.xml")) {
        check(form, QStringLiteral("check_flag_1"));
        check(form, QStringLiteral("check_flag_2"));
        setKey(form, QStringLiteral("edit_key"), QStringLiteral("key_C"));
    }
}
