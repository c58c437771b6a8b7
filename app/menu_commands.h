#pragma once

// Where a pop-up menu command goes. Every menu of the program reports its chosen item by name
// to the main window, which routes it by this table; names compare ignoring case.

#include <QStringView>

namespace clicksmith {

enum class MenuTarget {
    Configuration,  // restore the window
    Exit,           // end the application
    ImportProfile,  // the profile bar
    ExportProfile,  //
    MacroPage,      // the macro page's folder and macro commands
    GunPage,        // the gun page's folder and gun commands
    ButtonFunction, // any other name: a function for the button whose menu is open
};

MenuTarget ClassifyMenuCommand(QStringView name);

} // namespace clicksmith
