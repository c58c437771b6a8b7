#include "skin.h"

#include "color_palette.h"
#include "deferred_sections.h"
#include "language.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QUiLoader>

namespace clicksmith {

Q_LOGGING_CATEGORY(lcUi, "clicksmith.ui", QtInfoMsg)

namespace {

QString& currentFolder() {
    static QString folder;
    return folder;
}

// Knows the toolkit's own controls, so that a layout can promote a widget to one of them.
class SkinLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (className == QLatin1String("ColorPalette") ||
            className == QLatin1String("clicksmith::ColorPalette")) {
            auto* palette = new ColorPalette(parent);
            palette->setObjectName(name);
            return palette;
        }
        QWidget* widget = QUiLoader::createWidget(className, parent, name);
        // The loader builds a page of a stack without a parent and moves it in once its controls
        // are built; under the application's style sheet that move styles them all a second time.
        // Placed now, while it is empty, the move later finds it in place.
        if (widget && !widget->parentWidget() && qobject_cast<QStackedWidget*>(parent))
            widget->setParent(parent);
        return widget;
    }
};

// One loader for the application. Layouts use Qt's own widgets and ours: the loader is built
// without the library paths, or it would load every designer plug-in installed (Qt Quick among
// them).
SkinLoader& sharedLoader() {
    static QPointer<SkinLoader> loader; // goes with the application
    if (!loader) {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        loader = new SkinLoader(qApp);
        QCoreApplication::setLibraryPaths(paths);
        loader->setLanguageChangeEnabled(false);
    }
    return *loader;
}

} // namespace

bool Skin::setFolder(const QString& folder) {
    currentFolder() = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    Language::global().load(filePath(QString::fromLatin1(Language::kSkinFile)));
    if (!QFileInfo(currentFolder()).isDir()) {
        qCWarning(lcUi, "skin folder '%s' does not exist", qPrintable(currentFolder()));
        return false;
    }
    return true;
}

QString Skin::folder() {
    return currentFolder();
}

QString Skin::filePath(const QString& relative) {
    if (QDir::isAbsolutePath(relative))
        return relative;
    return QDir(currentFolder()).filePath(relative);
}

std::optional<QByteArray> Skin::readFile(const QString& path, qint64 maxBytes, QString* error) {
    const QFileInfo info(path);
    QString why;
    if (!info.exists())
        why = QStringLiteral("'%1' not found").arg(path);
    else if (!info.isFile())
        why = QStringLiteral("'%1' is not a regular file").arg(path);
    else if (info.size() > maxBytes)
        why = QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(maxBytes);
    QFile in(path);
    if (why.isEmpty() && !in.open(QIODevice::ReadOnly))
        why = QStringLiteral("'%1' cannot be read: %2").arg(path, in.errorString());
    QByteArray bytes;
    if (why.isEmpty()) {
        bytes = in.read(maxBytes + 1);
        if (bytes.size() > maxBytes)
            why = QStringLiteral("'%1' is larger than %2 bytes").arg(path).arg(maxBytes);
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return bytes;
}

QWidget* Skin::loadLayout(const QString& file, QWidget* parent, QString* error,
                          DeferredSections* deferred) {
    auto fail = [error](const QString& why) -> QWidget* {
        if (error)
            *error = why;
        return nullptr;
    };
    if (currentFolder().isEmpty() || !QFileInfo(currentFolder()).isDir())
        return fail(QStringLiteral("skin folder '%1' does not exist").arg(currentFolder()));
    const QString path = filePath(file);
    QFile in(path);
    if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("layout '%1' not found in skin folder '%2'").arg(file, currentFolder()));
    QByteArray ui = in.readAll();
    if (deferred) {
        QString why;
        std::optional<QByteArray> rest = deferred->split(ui, &why);
        if (!rest)
            return fail(QStringLiteral("layout '%1' could not be read: %2").arg(path, why));
        ui = std::move(*rest);
    }
    return loadLayoutData(ui, parent, path, error);
}

QWidget* Skin::loadLayoutData(const QByteArray& ui, QWidget* parent, const QString& origin,
                              QString* error) {
    SkinLoader& loader = sharedLoader();
    loader.setWorkingDirectory(QDir(currentFolder())); // images named by the layout
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    QWidget* form = loader.load(&buffer, parent);
    if (!form && error)
        *error =
            QStringLiteral("layout '%1' could not be read: %2").arg(origin, loader.errorString());
    return form;
}

} // namespace clicksmith
