#pragma once

// The macro page as the main window hosts it: the page calls of app/page.h forwarded to
// CMacroPage, with the main window's state, files, message box and hook messages.
//
//   pages[kMacroPage] = std::make_unique<MacroPageAdapter>(main);   // in CreatePages

#include "app/page.h"
#include "macro/ui/macro_page.h"

#include <memory>

namespace clicksmith {

class MacroPageAdapter final : public CPage {
public:
    // Keeps `main`; the page is made when its section is first built, so that a start that never
    // shows it never touches its code.
    explicit MacroPageAdapter(CMainWnd& main) : m_main(main) {}
    ~MacroPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void LoadLists() override;
    bool MenuCommand(const QString& name) override;
    // 1280 / 1281: the input hook's keyboard and mouse events.
    void HandleMessage(int msg, intptr_t wParam, intptr_t lParam) override;
    void notify(const Notification& n) override;

    CMacroPage& page() { return *m_page; }

private:
    CMainWnd& m_main;
    std::unique_ptr<CMacroPage> m_page; // made in InitPage
};

} // namespace clicksmith
