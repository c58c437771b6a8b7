/*
 * Builds the gun page on the first InitPage and passes the main window's page calls on to it. The
 * host's three callbacks capture the main window by reference, so they count on it outliving the
 * page. Until InitPage has run, LoadLists and notify do nothing and MenuCommand returns false.
 */
#include "gun/ui/gun_page_adapter.h"

#include "app/main_wnd.h"
#include "app/msg_wnd.h"
#include "platform/ui/post.h"

namespace clicksmith {

GunPageAdapter::~GunPageAdapter() = default;

void GunPageAdapter::InitPage(CMainWnd&) {
    // A second call keeps the existing page, so Init runs only once.
    if (m_page)
        return;
    CMainWnd& main = m_main;
    GunPageHost host;
    host.window = &main;
    host.state = &main.state();
    host.libraryFile = main.paths().gunFile();
    host.dataFolder = main.paths().settingsFolder();
    host.messageBox = [&main](const QString& titleKey, const QString& textKey) {
        return CMsgWnd::Ask(&main, titleKey, textKey);
    };
    host.refreshButtons = [&main] {
        post(&main, kMsgRefreshButtons);
    };
    host.saveProfiles = [&main] {
        main.SaveProfileList();
    };
    m_page = std::make_unique<CGunPage>(std::move(host));
    m_page->Init();
}

void GunPageAdapter::LoadLists() {
    if (m_page)
        m_page->LoadLists();
}

bool GunPageAdapter::MenuCommand(const QString& name) {
    return m_page && m_page->MenuCommand(name);
}

void GunPageAdapter::notify(const Notification& n) {
    if (m_page)
        m_page->notify(n);
}

} // namespace clicksmith
