/*
 * Routes every page's file dialog through current(), which returns a test's fake when ModalScript
 * supplies one and otherwise a single static QtFileDialogs. choose fills in a missing start folder
 * from startFolder, calls the virtual ask, and on a choice stores the file's folder in Preferences
 * for the next dialog. QtFileDialogs runs a modal QFileDialog, while FakeFileDialogs records each
 * request and pops queued answers.
 */
#include "file_dialogs.h"

#include "modal_script.h"
#include "preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSplitter>
#include <QStandardPaths>

namespace clicksmith {

FileDialogs& FileDialogs::current() {
    // Created on the first call and kept for the process, even on calls that return the fake.
    static QtFileDialogs qtDialogs;
    if (FileDialogs* fake = ModalScript::fileDialogs())
        return *fake;
    return qtDialogs;
}

// A remembered folder that no longer exists is passed over for the documents folder, then the home
// folder.
QString FileDialogs::startFolder() {
    const QString last = Preferences::global().value(QLatin1String(kPrefLastFolder)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString FileDialogs::choose(const FileRequest& request) {
    FileRequest r = request;
    if (r.folder.isEmpty())
        r.folder = startFolder();
    const QString path = ask(r);
    // A cancel returns "" and leaves the remembered folder as it was.
    if (!path.isEmpty())
        Preferences::global().setValue(QLatin1String(kPrefLastFolder),
                                       QFileInfo(path).absolutePath());
    return path;
}

void QtFileDialogs::configure(QFileDialog& dialog, const FileRequest& r) {
    const bool save = r.mode == FileRequest::Mode::Save;
    dialog.setWindowTitle(r.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cleared so that a save asks before replacing an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!r.filter.isEmpty())
        dialog.setNameFilters(r.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.folder.isEmpty())
        dialog.setDirectory(r.folder);
    if (save && !r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    // The generic dialog: room for the places beside the files (the native one ignores this).
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({160, 440});
    // expandedTo only grows the dialog: 800×300 becomes 800×460, and a larger size is kept.
    dialog.resize(dialog.size().expandedTo(QSize(720, 460)));
}

QString QtFileDialogs::ask(const FileRequest& request) {
    QFileDialog dialog(request.parent);
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives "" when no file is selected.
    return dialog.selectedFiles().value(0);
}

QString FakeFileDialogs::ask(const FileRequest& request) {
    m_requests.append(request);
    // Answers come out in the order they were queued, one per call.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace clicksmith
