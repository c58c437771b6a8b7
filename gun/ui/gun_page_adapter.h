#pragma once

// The gun page as the main window hosts it: the page calls of app/page.h forwarded to CGunPage,
// with the main window's library, files, message box and button-page refresh.
//
//   pages[kGunPage] = std::make_unique<GunPageAdapter>(main);   // in CreatePages

#include "app/page.h"
#include "gun/ui/gun_page.h"

#include <memory>

namespace clicksmith {

class GunPageAdapter final : public CPage {
public:
    // Keeps `main` and its state; binds nothing before InitPage.
    explicit GunPageAdapter(CMainWnd& main);
    ~GunPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void LoadLists() override;
    bool MenuCommand(const QString& name) override;
    void notify(const Notification& n) override;

    CGunPage& page() { return *m_page; }

private:
    std::unique_ptr<CGunPage> m_page;
};

} // namespace clicksmith
