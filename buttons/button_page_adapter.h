#pragma once

// The button page as the main window hosts it: the page calls of app/page.h forwarded to
// CButtonPage, with the main window's state, its message box and the desktop's keyboard layout.
//
//   pages[kButtonPage] = std::make_unique<ButtonPageAdapter>(main);   // in CreatePages

#include "app/page.h"
#include "buttons/button_page.h"

#include <memory>

namespace clicksmith {

class ButtonPageAdapter final : public CPage {
public:
    // Keeps `main` and its state; binds nothing before InitPage.
    explicit ButtonPageAdapter(CMainWnd& main);
    ~ButtonPageAdapter() override;

    void InitPage(CMainWnd& main) override;
    void RefreshPage() override;
    // Every name the main window does not keep for itself is a button function.
    bool MenuCommand(const QString& name) override;
    // 1127: a macro or gun the active profile uses changed.
    void HandleMessage(int msg, intptr_t wParam, intptr_t lParam) override;
    void ShowButtonMode(int mode) override;
    void notify(const Notification& n) override;

    CButtonPage& page() { return *m_page; }

private:
    std::unique_ptr<KeyboardLayout> m_layout;
    std::unique_ptr<CButtonPage> m_page;
};

} // namespace clicksmith
