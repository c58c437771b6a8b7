#pragma once

// The light page as the main window hosts it: the page calls of app/page.h forwarded to
// CLightPage, with the main window's state.
//
//   pages[kLightPage] = std::make_unique<LightPageAdapter>(main);   // in CreatePages

#include "app/page.h"
#include "lighting/light_page.h"

#include <memory>

namespace clicksmith {

class LightPageAdapter final : public CPage {
public:
    // Keeps `main`; the page is made when its section is first built, so that a start that never
    // shows it never touches its code.
    explicit LightPageAdapter(CMainWnd& main) : m_main(main) {}
    ~LightPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void RefreshPage() override;
    void notify(const Notification& n) override;

    CLightPage& page() { return *m_page; }

private:
    CMainWnd& m_main;
    std::unique_ptr<CLightPage> m_page; // made in InitPage
};

} // namespace clicksmith
