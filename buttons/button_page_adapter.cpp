/*
 * Builds the host record for CButtonPage from the main window and forwards each page call the main
 * window makes to that page. The keyboard layout handed to the page is owned here. It reads the
 * desktop's layout only when a key is first translated, and falls back to the US layout when
 * system support is not compiled in or the read gives nothing.
 */
#include "buttons/button_page_adapter.h"

#include "app/main_wnd.h"
#include "app/msg_wnd.h"

#ifdef CLICKSMITH_HAVE_SYSTEM
#include "platform/system/xkb_keyboard_layout.h"
#endif

namespace clicksmith {

namespace {

// The desktop's layout, read when a key is first translated (the shortcut dialog): reading it
// compiles a keymap, which the start of the utility need not wait for.
class DesktopKeyboardLayout final : public KeyboardLayout {
public:
    int ScanCode(int virtualKey) const override { return layout().ScanCode(virtualKey); }

private:
    const KeyboardLayout& layout() const {
#ifdef CLICKSMITH_HAVE_SYSTEM
        // The read happens at most once: m_read stays true even when CreateKeyboardLayout returned
        // null, so a failed read is not retried and the US layout is used from then on.
        if (!m_read) {
            m_desktop = CreateKeyboardLayout();
            m_read = true;
        }
#endif
        if (m_desktop)
            return *m_desktop;
        return UsKeyboardLayout::Instance();
    }
    mutable std::unique_ptr<KeyboardLayout> m_desktop;
    mutable bool m_read = false;
};

} // namespace

ButtonPageAdapter::ButtonPageAdapter(CMainWnd& main)
    : m_layout(std::make_unique<DesktopKeyboardLayout>()) {
    ButtonPageHost host;
    host.window = &main;
    host.state = &main.state();
    host.messageBox = [&main](const QString& titleKey, const QString& textKey) {
        return CMsgWnd::Ask(&main, titleKey, textKey);
    };
    // m_layout is declared before m_page, so it is built first and destroyed after the page that
    // holds this pointer.
    host.keyboardLayout = m_layout.get();
    m_page = std::make_unique<CButtonPage>(std::move(host));
}

ButtonPageAdapter::~ButtonPageAdapter() = default;

void ButtonPageAdapter::InitPage(CMainWnd&) {
    m_page->Init();
}

void ButtonPageAdapter::RefreshPage() {
    m_page->Refresh();
}

bool ButtonPageAdapter::MenuCommand(const QString& name) {
    m_page->AssignFunction(name);
    return true;
}

// Only kMsgRefreshButtons is handled, and both parameters are ignored.
void ButtonPageAdapter::HandleMessage(int msg, intptr_t, intptr_t) {
    if (msg == kMsgRefreshButtons)
        m_page->Refresh();
}

void ButtonPageAdapter::ShowButtonMode(int mode) {
    m_page->ShowMode(mode);
}

void ButtonPageAdapter::notify(const Notification& n) {
    m_page->notify(n);
}

} // namespace clicksmith
