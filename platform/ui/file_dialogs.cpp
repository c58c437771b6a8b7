#include "file_dialogs.h"

#include "modal_script.h"

#include <QFileDialog>

namespace clicksmith {

FileDialogs& FileDialogs::current() {
    static QtFileDialogs qtDialogs;
    if (FileDialogs* fake = ModalScript::fileDialogs())
        return *fake;
    return qtDialogs;
}

void QtFileDialogs::configure(QFileDialog& dialog, const FileRequest& r) {
    const bool save = r.mode == FileRequest::Mode::Save;
    dialog.setWindowTitle(r.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!r.filter.isEmpty())
        dialog.setNameFilters(r.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.folder.isEmpty())
        dialog.setDirectory(r.folder);
    if (save && !r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
}

QString QtFileDialogs::choose(const FileRequest& request) {
    QFileDialog dialog(request.parent);
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString FakeFileDialogs::choose(const FileRequest& request) {
    m_requests.append(request);
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace clicksmith
