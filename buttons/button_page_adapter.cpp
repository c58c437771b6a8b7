#include "buttons/button_page_adapter.h"

#include "app/main_wnd.h"
#include "app/msg_wnd.h"

#ifdef CLICKSMITH_HAVE_SYSTEM
#include "platform/system/xkb_keyboard_layout.h"
#endif

namespace clicksmith {

namespace {

std::unique_ptr<KeyboardLayout> DesktopKeyboardLayout() {
#ifdef CLICKSMITH_HAVE_SYSTEM
    return CreateKeyboardLayout();
#else
    return nullptr;
#endif
}

} // namespace

ButtonPageAdapter::ButtonPageAdapter(CMainWnd& main) : m_layout(DesktopKeyboardLayout()) {
    ButtonPageHost host;
    host.window = &main;
    host.state = &main.state();
    host.messageBox = [&main](const QString& titleKey, const QString& textKey) {
        return CMsgWnd::Ask(&main, titleKey, textKey);
    };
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
