#include "macro/ui/macro_page_adapter.h"

#include "app/main_wnd.h"
#include "app/msg_wnd.h"
#include "platform/ui/post.h"

#ifdef CLICKSMITH_HAVE_SYSTEM
#include "platform/system/xkb_keyboard_layout.h"
#endif

namespace clicksmith {

MacroPageAdapter::~MacroPageAdapter() = default;

void MacroPageAdapter::InitPage(CMainWnd&) {
    if (m_page)
        return;
    CMainWnd& main = m_main;
    MacroPageHost host;
    host.window = &main;
    host.state = &main.state();
    host.libraryFile = main.paths().macroFile();
    host.exchangeFolder = main.paths().settingsFolder();
    host.messageBox = [&main](const QString& titleKey, const QString& textKey) {
        return CMsgWnd::Ask(&main, titleKey, textKey);
    };
    host.refreshButtons = [&main] {
        post(&main, kMsgRefreshButtons);
    };
    host.saveProfiles = [&main] {
        SaveProfileList(main.paths(), main.state());
    };
    host.hookTarget = postTarget(&main);
#ifdef CLICKSMITH_HAVE_SYSTEM
    host.keyboardLayout = [] {
        return CreateKeyboardLayout();
    };
#endif
    m_page = std::make_unique<CMacroPage>(std::move(host));
    m_page->Init();
}

void MacroPageAdapter::LoadLists() {
    if (m_page)
        m_page->LoadLists();
}

bool MacroPageAdapter::MenuCommand(const QString& name) {
    return m_page && m_page->MenuCommand(name);
}

void MacroPageAdapter::HandleMessage(int msg, intptr_t wParam, intptr_t lParam) {
    if (m_page && (msg == kMsgHookKeyboard || msg == kMsgHookMouse))
        m_page->OnHookMessage(msg, wParam, lParam);
}

void MacroPageAdapter::notify(const Notification& n) {
    if (m_page)
        m_page->notify(n);
}

} // namespace clicksmith
