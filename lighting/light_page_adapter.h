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
    explicit LightPageAdapter(CMainWnd& main);
    ~LightPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void RefreshPage() override;
    void notify(const Notification& n) override;

    CLightPage& page() { return m_page; }

private:
    CLightPage m_page;
};

} // namespace clicksmith
