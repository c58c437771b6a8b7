#pragma once

// The performance page as the main window hosts it: the page calls of app/page.h forwarded to
// CPerformancePage, with the main window's state and device description.
//
//   pages[kPerformancePage] = std::make_unique<PerformancePageAdapter>(main);   // CreatePages

#include "app/page.h"
#include "performance/performance_page.h"

#include <memory>

namespace clicksmith {

class PerformancePageAdapter final : public CPage {
public:
    // The page is made when its section is first built, so that a start that never shows it never
    // touches its code.
    explicit PerformancePageAdapter(CMainWnd&) {}
    ~PerformancePageAdapter() override;

    // The device description is read by then: the page takes its sensor and lift-off support.
    void InitPage(CMainWnd& main) override;
    void RefreshPage() override;
    void ShowDpiStage(int stage) override;
    void ShowReportRate(int option) override;
    void notify(const Notification& n) override;

private:
    std::unique_ptr<CPerformancePage> m_page; // made in InitPage, once the description is read
};

} // namespace clicksmith
