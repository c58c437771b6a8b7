#pragma once

// The skin folder: layouts (Designer .ui XML, whatever their file name), menus, images and
// Language/lan.xml. One folder for the whole process, chosen by the shell at start.

#include <QLoggingCategory>
#include <QString>

class QWidget;

namespace clicksmith {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

class Skin {
public:
    // Sets the folder and loads its language file into Language::global(). False when the folder
    // does not exist; it is set all the same, so that every later load names it in its error.
    static bool setFolder(const QString& folder);
    static QString folder();
    // `relative` inside the skin folder; an absolute path is returned as it is.
    static QString filePath(const QString& relative);

    // Builds the widget tree of a layout file of the skin as a child of `parent`. On failure
    // returns nullptr and says why in *error: no folder, no such layout, or a broken layout.
    static QWidget* loadLayout(const QString& file, QWidget* parent, QString* error);
};

} // namespace clicksmith
