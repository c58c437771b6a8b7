/*
 * Forwards the main window's page calls to a CPerformancePage made in InitPage from the window,
 * its state and its device description. Every call before InitPage does nothing, and a second
 * InitPage replaces the page with a fresh one.
 */
#include "performance/performance_page_adapter.h"

#include "app/main_wnd.h"

namespace clicksmith {

PerformancePageAdapter::~PerformancePageAdapter() = default;

void PerformancePageAdapter::InitPage(CMainWnd& main) {
    m_page = std::make_unique<CPerformancePage>(
        PerformancePageHost{&main, &main.state(), main.deviceDescription()});
    m_page->Init();
}

void PerformancePageAdapter::RefreshPage() {
    if (m_page)
        m_page->Refresh();
}

void PerformancePageAdapter::ShowDpiStage(int stage) {
    if (m_page)
        m_page->ShowDpiStage(stage);
}

void PerformancePageAdapter::ShowReportRate(int option) {
    if (m_page)
        m_page->ShowReportRate(option);
}

void PerformancePageAdapter::notify(const Notification& n) {
    if (m_page)
        m_page->notify(n);
}

} // namespace clicksmith
