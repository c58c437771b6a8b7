#include "lighting/light_page_adapter.h"

#include "app/main_wnd.h"

namespace clicksmith {

LightPageAdapter::LightPageAdapter(CMainWnd& main) : m_page({&main, &main.state()}) {}

LightPageAdapter::~LightPageAdapter() = default;

void LightPageAdapter::InitPage(CMainWnd&) {
    m_page.Init();
}

void LightPageAdapter::RefreshPage() {
    m_page.Refresh();
}

void LightPageAdapter::notify(const Notification& n) {
    m_page.notify(n);
}

} // namespace clicksmith
