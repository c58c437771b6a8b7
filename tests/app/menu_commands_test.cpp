/*
 * Checks that ClassifyMenuCommand maps a name, compared without regard to case, to its fixed
 * target. Any other name, the empty one included, goes to the function of the button whose menu is
 * open.
 */
#include "app/menu_commands.h"

#include <QString>

#include <gtest/gtest.h>

namespace clicksmith {
namespace {

TEST(MenuCommands, RoutedByNameInAnyCase) {
    struct Case {
        const char* name;
        MenuTarget target;
    };
    // "import_profiles" differs from "import_profile" by one trailing letter and still lands on
    // ButtonFunction, so names must match whole, not by prefix.
    const Case cases[] = {
        {"configuration", MenuTarget::Configuration},
        {"EXIT", MenuTarget::Exit},
        {"Import_Profile", MenuTarget::ImportProfile},
        {"export_profile", MenuTarget::ExportProfile},
        {"rename_macro_dir", MenuTarget::MacroPage},
        {"Export_PW_Macro", MenuTarget::MacroPage},
        {"import_gun_dir", MenuTarget::GunPage},
        {"export_pw_gun", MenuTarget::GunPage},
        // Everything else is a function for the button whose menu is open.
        {"dpi_cycle", MenuTarget::ButtonFunction},
        {"import_profiles", MenuTarget::ButtonFunction},
        {"", MenuTarget::ButtonFunction},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyMenuCommand(QString::fromLatin1(c.name)), c.target) << c.name;
}

} // namespace
} // namespace clicksmith
