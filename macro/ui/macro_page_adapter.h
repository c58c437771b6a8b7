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
    explicit MacroPageAdapter(CMainWnd& main);
    ~MacroPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void LoadLists() override;
    bool MenuCommand(const QString& name) override;
    // 1280 / 1281: the input hook's keyboard and mouse events.
    void HandleMessage(int msg, intptr_t wParam, intptr_t lParam) override;
    void notify(const Notification& n) override;

    CMacroPage& page() { return *m_page; }

private:
    std::unique_ptr<CMacroPage> m_page;
    bool m_initialised = false;
};

} // namespace clicksmith
