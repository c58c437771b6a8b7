/*
 * Makes the light page from the main window and its state on the first InitPage, then passes
 * Refresh and notifications on to it; before that, both do nothing.
 */
#include "lighting/light_page_adapter.h"

#include "app/main_wnd.h"

namespace clicksmith {

LightPageAdapter::~LightPageAdapter() = default;

void LightPageAdapter::InitPage(CMainWnd&) {
    if (m_page)
        return;
    m_page = std::make_unique<CLightPage>(LightPageHost{&m_main, &m_main.state()});
    m_page->Init();
}

void LightPageAdapter::RefreshPage() {
    if (m_page)
        m_page->Refresh();
}

void LightPageAdapter::notify(const Notification& n) {
    if (m_page)
        m_page->notify(n);
}

} // namespace clicksmith
