# Fails when a Qt-free core folder includes QtGui or QtWidgets, or a core target links them.
# The widget halves of macro/ and gun/ live in their ui/ subfolders and are not checked.
file(GLOB_RECURSE sources
    ${ROOT}/config/*.h ${ROOT}/config/*.cpp
    ${ROOT}/device/*.h ${ROOT}/device/*.cpp
    ${ROOT}/macro/*.h ${ROOT}/macro/*.cpp
    ${ROOT}/gun/*.h ${ROOT}/gun/*.cpp)
set(bad "")
foreach(f IN LISTS sources)
    if(f MATCHES "/(macro|gun)/ui/")
        continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtGui|QtWidgets|QtUiTools|QtSvg)?/?Q(Widget|Application|Gui|Pixmap|Image|Icon|Color|Painter|Font|Window|Dialog|Label|PushButton)[A-Za-z]*[>\"]")
    file(STRINGS ${f} modules REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](QtGui|QtWidgets|QtUiTools|QtSvg)/")
    if(lines OR modules)
        list(APPEND bad "${f}: ${lines}${modules}")
    endif()
endforeach()
foreach(entry IN LISTS LINKS)
    if(entry MATCHES "Qt6::(Gui|Widgets|UiTools|Svg)")
        list(APPEND bad "link: ${entry}")
    endif()
endforeach()
if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "GUI dependencies in the core:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} core files are free of QtGui and QtWidgets")
