/*
 * Starts the program: it picks a file-dialog platform theme, lets only one process run, checks the
 * skin folder, applies its style sheet, then builds the main window and runs the event loop. The
 * theme variable is set before QApplication is constructed, because Qt reads QT_QPA_PLATFORMTHEME
 * while it starts. A later instance's message goes through the SingleInstance listener, which
 * posts it to the window. The exit code is 0 after exitRequested, 1 when another instance holds
 * the lock, and 2 when the skin or the window cannot be built.
 */
#include "app/startup.h"

#include "app/main_wnd.h"
#include "app/single_instance.h"
#include "config/log.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <cstdio>

namespace clicksmith {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitAnotherInstance = 1;
constexpr int kExitNoSkin = 2;

} // namespace

// The folder is checked before main.xml, so only the first problem found is reported; an empty
// result means the folder is fit.
QString SkinFolderProblem(const QString& skinFolder) {
    if (!QFileInfo(skinFolder).isDir())
        return QStringLiteral("the skin folder %1 does not exist").arg(skinFolder);
    if (!QFileInfo(QDir(skinFolder).filePath(QStringLiteral("main.xml"))).isFile())
        return QStringLiteral("the skin folder %1 has no main.xml").arg(skinFolder);
    return {};
}

QString LoadStyleSheet(const QString& skinFolder) {
    QFile file(QDir(skinFolder).filePath(QStringLiteral("style.qss")));
    // A missing or unreadable style.qss gives an empty sheet, which setStyleSheet takes as no
    // sheet.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString sheet = QString::fromUtf8(file.readAll());
    // Qt resolves url() against the working folder; the skin names its images from its own.
    static const QRegularExpression relativeUrl(
        QStringLiteral(R"(url\(\s*(["']?)(?![a-zA-Z]+:|/|:)([^"')]+)\1\s*\))"));
    // The pattern skips urls that begin with a scheme such as "qrc:", with "/" or with ":". With
    // skinFolder /opt/c/res, url(img/a.png) becomes url("/opt/c/res/img/a.png"), and url('b.png')
    // is rewritten the same way.
    sheet.replace(relativeUrl, QStringLiteral("url(\"%1/\\2\")").arg(skinFolder));
    return sheet;
}

// Example: WAYLAND_DISPLAY=wayland-0, XDG_CURRENT_DESKTOP=GNOME, no QT_QPA_PLATFORMTHEME and the
// plug-in present give "xdgdesktopportal"; the same under KDE give "".
QString FileDialogTheme(const QProcessEnvironment& env, bool portalThemeInstalled) {
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
                         env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    const bool chosen = !env.value(QStringLiteral("QT_QPA_PLATFORMTHEME")).isEmpty();
    const bool kde = env.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                         .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
    if (wayland && !chosen && !kde && portalThemeInstalled)
        return QStringLiteral("xdgdesktopportal");
    return {};
}

int RunClicksmith(int argc, char** argv, const PageFactory& createPages) {
    const bool portal =
        QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                          QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
    if (const QString theme = FileDialogTheme(QProcessEnvironment::systemEnvironment(), portal);
        !theme.isEmpty())
        qputenv("QT_QPA_PLATFORMTHEME", theme.toLatin1());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clicksmith"));
    // The window hides to the tray; only "exit" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    EnableDebugLogFromEnvironment();

    SingleInstance instance;
    if (instance.Acquire() == SingleInstance::Role::Second) {
        // The second process exits with 1 whether or not the running one answered.
        if (!instance.SendToRunning(kMsgSecondInstance))
            qCInfo(lcShell) << "another instance holds the lock but did not answer";
        return kExitAnotherInstance;
    }

    const QStringList arguments = QApplication::arguments().mid(1);
    // Only the byte length of the joined arguments is logged, not their text.
    qCDebug(lcShell, "ilen = %d", int(arguments.join(QLatin1Char(' ')).toLocal8Bit().size()));

    const DataPaths paths = DataPaths::FromEnvironment();
    const QString skinFolder = QDir(paths.installFolder()).filePath(QStringLiteral("res"));
    if (const QString problem = SkinFolderProblem(skinFolder); !problem.isEmpty()) {
        std::fprintf(stderr, "clicksmith: %s; the window cannot be built.\n", qPrintable(problem));
        return kExitNoSkin;
    }
    Skin::setFolder(skinFolder);
    app.setStyleSheet(LoadStyleSheet(skinFolder));

    ShellSetup setup;
    setup.paths = paths;
    setup.commandLineEmpty = arguments.isEmpty();
    setup.createPages = createPages;
    auto window = std::make_unique<CMainWnd>(std::move(setup));
    // Queued, so the exit runs from the event loop after the emitting call has returned.
    QObject::connect(
        window.get(), &CMainWnd::exitRequested, &app, [] { QCoreApplication::exit(kExitOk); },
        Qt::QueuedConnection);
    if (!window->create()) {
        std::fprintf(stderr, "clicksmith: %s\n", qPrintable(window->errorString()));
        return kExitNoSkin;
    }
    window->centerWindow();
    window->ShowAtStartup();

    CMainWnd* target = window.get();
    // Listening starts only after the window is shown, so every forwarded message has a built
    // window to go to.
    instance.Listen([target](int msg) { post(target, msg); });
    return app.exec();
}

} // namespace clicksmith
