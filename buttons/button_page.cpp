/*
 * Runs the button page of the main window. Init looks up the skin window's button controls, mode
 * options and pictures; notify then routes clicks, mode changes and hover to their handlers. A
 * click on a button records it in m_selectedButton and opens the assignment menu under it, and
 * AssignFunction later applies the chosen command to that recorded button, so a click must come
 * first. AssignFunction drives a ButtonAssignment: its first step either settles the assignment or
 * asks for one dialog, and only a completed assignment relabels buttons. Refresh redraws the mode
 * pictures and every label from the active profile.
 */
#include "buttons/button_page.h"

#include "buttons/fire_click_wnd.h"
#include "buttons/select_gun_wnd.h"
#include "buttons/select_macro_wnd.h"
#include "buttons/shortcut_wnd.h"
#include "config/key_tables.h"
#include "pagekit/dialog_cover.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace clicksmith {

namespace {

// Adapts the global Language to TextLookup, so that LabelForButton can turn a record into
// translated text.
class LanguageTexts final : public TextLookup {
public:
    QString text(const QString& key) const override { return Language::global().text(key); }
};

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog;

// Init's lookups may return null for names the skin lacks, so every show or hide goes through this
// check.
void SetVisible(QWidget* w, bool visible) {
    if (w)
        w->setVisible(visible);
}

} // namespace

CButtonPage::CButtonPage(ButtonPageHost host) : m_host(std::move(host)) {}

CButtonPage::~CButtonPage() {
    if (m_menu)
        m_menu->deleteLater();
}

PopupMenu* CButtonPage::menu() const {
    return m_menu.data();
}

// Null when there is no state or no active profile, and each handler that writes or reads the
// profile stops on null.
ProfileRecord* CButtonPage::Profile() const {
    return m_host.state ? m_host.state->active() : nullptr;
}

// Without a message box it only logs the key and returns 0. The cover stays over the window while
// the box is open.
int CButtonPage::Message(const QString& textKey) const {
    if (!m_host.messageBox) {
        qCWarning(lcUi, "button page: no message box for '%s'", qPrintable(textKey));
        return 0;
    }
    DialogCover cover(m_host.window);
    return m_host.messageBox(QStringLiteral("warning_title_text"), textKey);
}

// Must run before notify and Refresh, which use only what it found. Button n is the skin's
// "button{n+1}_btn" (slot 0 holds button1_btn), and highlight slot k-1 holds control_button_pic_k.
// control_button_pic_0 is the picture shown when no button is highlighted.
void CButtonPage::Init() {
    SkinWindow* w = m_host.window;
    if (!w)
        return;
    for (int n = 0; n < kButtonCount; ++n)
        m_buttons[n] = w->find<QAbstractButton>(QStringLiteral("button%1_btn").arg(n + 1));
    for (int m = 0; m < 2; ++m)
        m_modeOptions[m] =
            w->find<QAbstractButton>(QStringLiteral("button_mode_option_%1").arg(m + 1));
    m_officeLeft = w->find(QStringLiteral("office_mode_left"));
    m_officeRight = w->find(QStringLiteral("office_mode_right"));
    m_gameLeft = w->find(QStringLiteral("game_mode_left"));
    m_gameRight = w->find(QStringLiteral("game_mode_right"));
    m_mousePicture = w->find(QStringLiteral("ver_mouse_pic"));
    for (int k = 1; k <= kButtonsPerMode; ++k)
        m_highlights[k - 1] = w->find(QStringLiteral("control_button_pic_%1").arg(k));
    m_noHighlight = w->find(QStringLiteral("control_button_pic_0"));
}

void CButtonPage::notify(const Notification& n) {
    if (n.is(ntype::kClick))
        OnClick(n);
    else if (n.is(ntype::kSelectChanged))
        OnSelectChanged(n);
    else if (n.is(ntype::kMouseEnter))
        OnMouseEnter(n);
    else if (n.is(ntype::kMouseLeave))
        OnMouseLeave(n);
}

// Matches by pointer identity, so notifications from any other control give -1 and are ignored.
int CButtonPage::ButtonOf(const QWidget* sender) const {
    if (!sender)
        return -1;
    for (int n = 0; n < kButtonCount; ++n) {
        if (m_buttons[n] == sender)
            return n;
    }
    return -1;
}

// The button is recorded before the menu opens, because AssignFunction reads it after the menu's
// choice. Any open menu is closed first, so only one is ever open.
void CButtonPage::OnClick(const Notification& n) {
    const int button = ButtonOf(n.sender);
    if (button < 0 || !m_host.window)
        return;
    m_selectedButton = button;
    if (m_menu) {
        m_menu->close();
        m_menu = nullptr;
    }

    QAbstractButton* control = m_buttons[button];
    const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
    m_menu = PopupMenu::open(m_host.window, QLatin1String(kButtonMenuFile),
                             QPoint(rect.left(), rect.bottom() + 1));
    if (!m_menu)
        return;

    // Visible items other than separators are counted for AssignmentMenuPosition.
    int visibleItems = 0;
    for (const QAction* action : m_menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            ++visibleItems;
    }
    QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint place =
        AssignmentMenuPosition(rect, visibleItems, m_menu->sizeHint().height(), screen->geometry());
    // Only the height is taken from AssignmentMenuPosition; the menu keeps the button's left edge
    // and moves only when the position differs from just below the button.
    if (place.y() != rect.bottom() + 1)
        m_menu->move(m_menu->x(), place.y());
}

// Option 0 or 1 is written as the profile's button_mode. Without an active profile only the
// pictures change.
void CButtonPage::OnSelectChanged(const Notification& n) {
    for (int m = 0; m < 2; ++m) {
        if (n.sender && m_modeOptions[m] == n.sender) {
            if (ProfileRecord* p = Profile())
                p->button_mode = m;
            ShowMode(m);
            return;
        }
    }
}

void CButtonPage::OnMouseEnter(const Notification& n) {
    const int button = ButtonOf(n.sender);
    if (button < 0)
        return;
    // HighlightPictureNumber counts from 1, while the slots count from 0.
    SetVisible(m_highlights[HighlightPictureNumber(button) - 1], true);
    SetVisible(m_noHighlight, false);
}

void CButtonPage::OnMouseLeave(const Notification& n) {
    if (ButtonOf(n.sender) < 0)
        return;
    for (const auto& picture : m_highlights)
        SetVisible(picture, false);
    SetVisible(m_noHighlight, true);
}

void CButtonPage::ShowMode(int mode) {
    // Anything but the game mode shows as the office mode, as the mouse treats it.
    const bool game = mode == 1;
    SetVisible(m_officeLeft, !game);
    SetVisible(m_officeRight, !game);
    SetVisible(m_gameLeft, game);
    SetVisible(m_gameRight, game);
    // The option is checked only when it isn't already, so that Refresh brings the option in line
    // with a profile's stored mode.
    if (QAbstractButton* option = m_modeOptions[game ? 1 : 0]; option && !option->isChecked())
        option->setChecked(true);
}

void CButtonPage::UpdateButtonLabel(int n) {
    const ProfileRecord* p = Profile();
    if (!p || n < 0 || n >= kButtonCount || !m_buttons[n])
        return;
    QAbstractButton* control = m_buttons[n];
    const ButtonLabel label = LabelForButton(p->buttons[n], LanguageTexts());
    // A label with a text key goes through setTextKey. Otherwise the key property is cleared, so
    // that no earlier key stays on the control, and the plain text is set.
    if (!label.textKey.isEmpty()) {
        setTextKey(control, label.textKey);
        return;
    }
    control->setProperty(kTextKeyProperty, QVariant());
    QString text = label.text;
    // Qt reads a single & as a shortcut marker, so "Copy & Paste" becomes "Copy && Paste" to show
    // one &.
    text.replace(QLatin1Char('&'), QLatin1String("&&")); // names shown as written
    control->setText(text);
}

void CButtonPage::Refresh() {
    const ProfileRecord* p = Profile();
    if (!p)
        return;
    ShowMode(p->button_mode);
    for (int n = 0; n < kButtonCount; ++n)
        UpdateButtonLabel(n);
}

void CButtonPage::AssignFunction(const QString& commandName) {
    ProfileRecord* p = Profile();
    if (!p)
        return;
    // The assignment works on the button from the last click. Its first step either refuses,
    // ignores, completes at once, or names the one dialog it still needs.
    ButtonAssignment assignment(*p, m_selectedButton, FunctionCodeFromName(commandName));
    bool assigned = false;
    switch (assignment.begin()) {
    case AssignStep::Refused:
        Message(QStringLiteral("one_left_click_text"));
        return;
    case AssignStep::Ignored:
        return;
    case AssignStep::Done:
        assigned = true;
        break;
    case AssignStep::AskShortcut:
        assigned = RunShortcutDialog(assignment);
        break;
    case AssignStep::AskFireClick:
        assigned = RunFireClickDialog(assignment);
        break;
    case AssignStep::AskMacro:
        assigned = RunMacroDialog(assignment);
        break;
    case AssignStep::AskGun:
        assigned = RunGunDialog(assignment);
        break;
    }
    if (!assigned)
        return;
    // Only a completed assignment gets here; relabel() lists every button whose label it changed,
    // not just the selected one.
    for (const int n : assignment.relabel())
        UpdateButtonLabel(n);
    if (assignment.code() == function_code::kSelectMacro) {
        const MacroRecord* macro = RecordAt(m_host.state->macros, assignment.button().macro_index);
        // The mouse would get only the actions that fit its block: say so now.
        if (macro && !MacroFitsMouse(*macro))
            Message(QStringLiteral("macro_too_long_text"));
    }
}

// It uses the host's keyboard layout, or the US layout when the host gives none. A showModal
// result of 1 is the only acceptance; any other result leaves the button as it was.
bool CButtonPage::RunShortcutDialog(ButtonAssignment& assignment) {
    DialogCover cover(m_host.window);
    CShortcutWnd dialog(m_host.keyboardLayout ? *m_host.keyboardLayout
                                              : UsKeyboardLayout::Instance());
    if (m_host.hookLoader)
        dialog.setHookLoader(m_host.hookLoader);
    const ButtonRecord& b = assignment.button();
    dialog.setShortcut(b.shortcut_modifiers, b.shortcut_key);
    if (!dialog.create(m_host.window, kDialogFlags))
        return false;
    dialog.centerWindow();
    if (dialog.showModal() != 1)
        return false;
    assignment.finishShortcut(dialog.modifiers(), dialog.key());
    return true;
}

bool CButtonPage::RunFireClickDialog(ButtonAssignment& assignment) {
    DialogCover cover(m_host.window);
    CFireClickWnd dialog;
    // The dialog opens with the button's current count and delay.
    dialog.fire_count = assignment.button().fire_count;
    dialog.fire_delay = assignment.button().fire_delay;
    if (!dialog.create(m_host.window, kDialogFlags))
        return false;
    dialog.centerWindow();
    if (dialog.showModal() != 1)
        return false;
    assignment.finishFireClick(dialog.fire_count, dialog.fire_delay);
    return true;
}

bool CButtonPage::RunMacroDialog(ButtonAssignment& assignment) {
    DialogCover cover(m_host.window);
    const MacroLibrary& macros = m_host.state->macros;
    const ButtonRecord& b = assignment.button();
    CSelectMacroWnd dialog(macros, b.macro_index, b.repeat_mode);
    if (!dialog.create(m_host.window, kDialogFlags))
        return false;
    dialog.centerWindow();
    // Preselection starts after the dialog is built and placed, and before it runs modally.
    dialog.startPreselection();
    if (dialog.showModal() != 1)
        return false;
    // finishMacro can still refuse the choice, and its answer decides whether the labels are
    // redrawn.
    return assignment.finishMacro(macros, dialog.selectedMacro(), dialog.repeatMode());
}

bool CButtonPage::RunGunDialog(ButtonAssignment& assignment) {
    DialogCover cover(m_host.window);
    const GunLibrary& guns = m_host.state->guns;
    const ButtonRecord& b = assignment.button();
    CSelectGunWnd dialog(guns, b.gun_index, b.repeat_mode, b.gun_color);
    if (!dialog.create(m_host.window, kDialogFlags))
        return false;
    dialog.centerWindow();
    dialog.startPreselection();
    if (dialog.showModal() != 1)
        return false;
    return assignment.finishGun(guns, dialog.selectedGun(), dialog.repeatMode(), dialog.gunColor());
}

} // namespace clicksmith
