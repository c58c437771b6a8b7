#pragma once

// What the main window asks of the five configuration pages. A page is a notification pump: the
// controls inside its container of main.xml ("ButtonPage", ...) report to it, not to the main
// window. Everything here runs on the UI thread; what a page does not need it leaves at the
// default.

#include "platform/ui/notification.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace clicksmith {

class CMainWnd;

class CPage : public NotifyPump {
public:
    // Once, when the page's section of main.xml is built: bind the page's controls. The button
    // page's is built with the window; a section marked "deferred" at its first show, after the
    // settings were loaded (LoadLists and RefreshPage follow at once then).
    virtual void InitPage(CMainWnd& main) = 0;
    // After the settings were loaded: lists that show a library (the macro and gun folder lists).
    virtual void LoadLists() {}
    // Show the active profile (RefreshPages, and after a profile switch or reset).
    virtual void RefreshPage() {}
    // A pop-up menu command routed to this page by name; false when the page has none such.
    virtual bool MenuCommand(const QString& name) {
        (void)name;
        return false;
    }
    // Window messages for the page: 1127 (button page: relabel every button after a macro or gun
    // change) and 1280 / 1281 (macro page: keyboard and mouse events while recording).
    virtual void HandleMessage(int msg, intptr_t wParam, intptr_t lParam) {
        (void)msg, (void)wParam, (void)lParam;
    }
    // The mouse itself changed something; the profile already holds it.
    virtual void ShowDpiStage(int stage) { (void)stage; }     // performance page, 0-based
    virtual void ShowReportRate(int option) { (void)option; } // performance page
    virtual void ShowButtonMode(int mode) { (void)mode; }     // button page: 0 office, 1 game
};

enum PageSlot : int { kButtonPage, kPerformancePage, kLightPage, kMacroPage, kGunPage };
inline constexpr int kPageCount = 5;

// One slot per page, in PageSlot order; an empty slot is a page not built into this program.
using ShellPages = std::array<std::unique_ptr<CPage>, kPageCount>;
// Called while the main window is constructed, before its layout is built: a page may keep the
// window and its state, but binds its controls only in InitPage.
using PageFactory = std::function<ShellPages(CMainWnd& main)>;

// The pages of this program (app/pages.cpp).
ShellPages CreatePages(CMainWnd& main);

} // namespace clicksmith
