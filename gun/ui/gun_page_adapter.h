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
    // Keeps `main`; the page is made when its section is first built, so that a start that never
    // shows it never touches its code.
    explicit GunPageAdapter(CMainWnd& main) : m_main(main) {}
    ~GunPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void LoadLists() override;
    bool MenuCommand(const QString& name) override;
    void notify(const Notification& n) override;

    CGunPage& page() { return *m_page; }

private:
    CMainWnd& m_main;
    std::unique_ptr<CGunPage> m_page; // made in InitPage
};

} // namespace clicksmith
