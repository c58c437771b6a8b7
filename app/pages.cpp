// Where the pages join the program: each page's folder adds its page here and links its library
// into clicksmith_pages (app/CMakeLists.txt). A page that is not a CPage itself joins through a
// small adapter that forwards the calls of app/page.h to it.

#include "app/page.h"
#include "buttons/button_page_adapter.h"
#include "gun/ui/gun_page_adapter.h"
#include "lighting/light_page_adapter.h"
#include "macro/ui/macro_page_adapter.h"
#include "performance/performance_page_adapter.h"

namespace clicksmith {

ShellPages CreatePages(CMainWnd& main) {
    ShellPages pages;
    pages[kButtonPage] = std::make_unique<ButtonPageAdapter>(main);
    pages[kPerformancePage] = std::make_unique<PerformancePageAdapter>(main);
    pages[kLightPage] = std::make_unique<LightPageAdapter>(main);
    pages[kMacroPage] = std::make_unique<MacroPageAdapter>(main);
    pages[kGunPage] = std::make_unique<GunPageAdapter>(main);
    return pages;
}

} // namespace clicksmith
