#pragma once

// The skin folder: layouts (Designer .ui XML, whatever their file name), menus, images and
// Language/lan.xml. One folder for the whole process, chosen by the shell at start.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <optional>

class QWidget;

namespace clicksmith {

class DeferredSections;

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
    // With `deferred`, the content of the containers marked "deferred" is kept there, to be built
    // when they are first shown; without, the whole layout is built.
    static QWidget* loadLayout(const QString& file, QWidget* parent, QString* error,
                               DeferredSections* deferred = nullptr);
    // The same for a layout held in memory; `origin` names it in the error.
    static QWidget* loadLayoutData(const QByteArray& ui, QWidget* parent, const QString& origin,
                                   QString* error);

    // The whole of a skin file of at most `maxBytes`. A missing file, one that is no regular
    // file (a FIFO would block the start) and a larger one give nothing, with *error saying why.
    static std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString* error);
};

} // namespace clicksmith
