/*
 * Maps the name of a chosen pop-up menu item to the part of the program that handles it. It
 * searches a fixed table in order and compares names without regard to case. Any name missing from
 * the table falls through to ButtonFunction, so unknown names are never rejected here.
 */
#include "app/menu_commands.h"

#include <QLatin1String>

namespace clicksmith {

namespace {

struct Route {
    const char* name;
    MenuTarget target;
};

// Several names share one target, so a MacroPage or GunPage result alone does not tell which
// command was chosen; the name is needed too.
constexpr Route kRoutes[] = {
    {"configuration", MenuTarget::Configuration},  {"exit", MenuTarget::Exit},
    {"import_profile", MenuTarget::ImportProfile}, {"export_profile", MenuTarget::ExportProfile},
    {"rename_macro_dir", MenuTarget::MacroPage},   {"import_macro_dir", MenuTarget::MacroPage},
    {"export_macro_dir", MenuTarget::MacroPage},   {"export_pw_macro_dir", MenuTarget::MacroPage},
    {"rename_macro", MenuTarget::MacroPage},       {"import_macro", MenuTarget::MacroPage},
    {"export_macro", MenuTarget::MacroPage},       {"export_pw_macro", MenuTarget::MacroPage},
    {"rename_gun_dir", MenuTarget::GunPage},       {"import_gun_dir", MenuTarget::GunPage},
    {"export_gun_dir", MenuTarget::GunPage},       {"export_pw_gun_dir", MenuTarget::GunPage},
    {"rename_gun", MenuTarget::GunPage},           {"import_gun", MenuTarget::GunPage},
    {"export_gun", MenuTarget::GunPage},           {"export_pw_gun", MenuTarget::GunPage},
};

} // namespace

MenuTarget ClassifyMenuCommand(QStringView name) {
    for (const Route& route : kRoutes)
        if (name.compare(QLatin1String(route.name), Qt::CaseInsensitive) == 0)
            return route.target;
    // For example, "EXIT" matches "exit" and yields Exit, while any name listed nowhere in kRoutes
    // yields ButtonFunction.
    return MenuTarget::ButtonFunction;
}

} // namespace clicksmith
