#pragma once

// The page on which the user decides what each mouse button does. It lives in the main window's
// layout as the virtual window "ButtonPage": one control per button whose text is its label, the
// office and game mode options and pictures, and the highlight pictures. Clicking a button opens
// the assignment menu; the chosen item's name comes back through AssignFunction. The page edits
// only the active profile and sends nothing to the mouse.
//
//   CButtonPage page({&mainWnd, &state, messageBox});
//   mainWnd.addVirtualWindow("ButtonPage", &page);
//   mainWnd.create();
//   page.Init();
//   page.Refresh();                 // after loading, after every change of the active profile
//   ... page.AssignFunction(name);  // for every assignment-menu item the main window receives

#include "buttons/button_rules.h"
#include "config/keyboard_layout.h"
#include "config/settings_files.h"
#include "pagekit/input_hook.h"
#include "platform/ui/notification.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace clicksmith {

class PopupMenu;
class SkinWindow;

inline constexpr char kButtonPageName[] = "ButtonPage";
inline constexpr char kButtonMenuFile[] = "buttonmenu.xml";

// What the main window gives the page. Everything here outlives the page.
struct ButtonPageHost {
    // Holds the page's controls and the cover "disable_window_ver"; owns the menu and dialogs.
    SkinWindow* window = nullptr;
    // The active profile (read afresh at every use) and the macro and gun libraries.
    ConfigurationState* state = nullptr;
    // The message box: title and text as language keys; returns 1 for OK.
    std::function<int(const QString& titleKey, const QString& textKey)> messageBox{};
    // The layout the shortcut dialog reads keys with; null: the US layout.
    const KeyboardLayout* keyboardLayout = nullptr;
    // How the shortcut dialog loads the input hook; empty: the plug-in.
    std::function<std::unique_ptr<InputHook>()> hookLoader{};
};

class CButtonPage : public NotifyPump {
public:
    explicit CButtonPage(ButtonPageHost host);
    ~CButtonPage() override;

    // Binds the controls; once, after the main window's layout is built.
    void Init();
    // Shows the pictures of mode 0 (office) or 1 (game) and selects its option.
    void ShowMode(int mode);
    // Sets button n's text from its record.
    void UpdateButtonLabel(int n);
    // The whole page from the active profile.
    void Refresh();
    // The assignment-menu item `commandName` was chosen for the button clicked last.
    void AssignFunction(const QString& commandName);

    void notify(const Notification& n) override;

    int selectedButton() const { return m_selectedButton; }
    // The assignment menu while it is open.
    PopupMenu* menu() const;

private:
    void OnClick(const Notification& n);
    void OnSelectChanged(const Notification& n);
    void OnMouseEnter(const Notification& n);
    void OnMouseLeave(const Notification& n);
    int ButtonOf(const QWidget* sender) const;
    ProfileRecord* Profile() const;
    int Message(const QString& textKey) const;

    bool RunShortcutDialog(ButtonAssignment& assignment);
    bool RunFireClickDialog(ButtonAssignment& assignment);
    bool RunMacroDialog(ButtonAssignment& assignment);
    bool RunGunDialog(ButtonAssignment& assignment);

    ButtonPageHost m_host;
    int m_selectedButton = 0;
    QPointer<PopupMenu> m_menu;
    QPointer<QAbstractButton> m_buttons[kButtonCount];
    QPointer<QAbstractButton> m_modeOptions[2];
    QPointer<QWidget> m_officeLeft, m_officeRight, m_gameLeft, m_gameRight;
    QPointer<QWidget> m_mousePicture;
    QPointer<QWidget> m_highlights[kButtonsPerMode];
    QPointer<QWidget> m_noHighlight;
};

} // namespace clicksmith
