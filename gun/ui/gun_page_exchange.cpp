// The gun page's import and export commands: .gbin for one gun, .gbins for a folder, each with a
// locked variant. A refused file changes nothing and the user is told why.

#include "gun/gun_exchange.h"
#include "gun/gun_library.h"
#include "gun/ui/gun_page.h"
#include "pagekit/exchange_messages.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/skin_window.h"

namespace clicksmith {

namespace {

const QString kGunFilter = QStringLiteral("Gun Data (*.gbin *.GBIN)");
const QString kGunFolderFilter = QStringLiteral("Gun Data (*.gbins *.GBINS)");

// A name proposed for a file: what the user sees in the list, without path separators.
QString FileNameOf(const QString& name, const QString& suffix) {
    QString proposed = name;
    // Slashes become underscores so that the name cannot be read as a folder path; "AK/spray" with
    // "gbin" gives "AK_spray.gbin".
    proposed.replace(QLatin1Char('/'), QLatin1Char('_'));
    return proposed + QLatin1Char('.') + suffix;
}

} // namespace

// Opens the platform file dialog in the data folder, and only a save request gets the default
// suffix and the proposed name. An empty path from the dialog, as on cancel, becomes nullopt, so
// callers just return.
std::optional<QString> CGunPage::AskFile(bool save, const QString& filter, const QString& suffix,
                                         const QString& proposed) {
    FileRequest request;
    request.mode = save ? FileRequest::Mode::Save : FileRequest::Mode::Open;
    request.parent = m_host.window;
    request.filter = filter;
    request.folder = m_host.dataFolder;
    if (save) {
        request.defaultSuffix = suffix;
        request.fileName = proposed;
    }
    const QString path = FileDialogs::current().choose(request);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void CGunPage::ImportGun() {
    const auto path = AskFile(false, kGunFilter, {}, {});
    if (!path)
        return;
    std::optional<QString> folder;
    // The selected folder is passed as the target when there is one; otherwise the importer gets
    // nullopt.
    if (m_selectedFolder >= 0)
        folder = m_folders[m_selectedFolder];
    const ImportResult result = ImportGunFile(Library(), *path, folder);
    if (!result.ok()) {
        Message(ExchangeErrorTextKey(result.error));
        return;
    }
    // The library is saved only after a successful import.
    SaveLibrary();
    // A new folder from the import is appended, selected and its first gun row chosen; otherwise
    // the gun list is refilled and its last row selected.
    if (result.folder_created) {
        m_folders.append(result.folder);
        FillFolderCombo(int(m_folders.size()) - 1);
        SelectGunRow(0);
        return;
    }
    FillGunList();
    SelectGunRow(int(m_rowMap.size()) - 1);
}

void CGunPage::ImportFolder() {
    const auto path = AskFile(false, kGunFolderFilter, {}, {});
    if (!path)
        return;
    const ImportResult result = ImportGunFolderFile(Library(), *path);
    if (!result.ok()) {
        Message(ExchangeErrorTextKey(result.error));
        return;
    }
    SaveLibrary();
    // A folder import always appends one folder at the end of the combo and selects it.
    m_folders.append(result.folder);
    FillFolderCombo(int(m_folders.size()) - 1);
}

void CGunPage::ExportGun(bool lock) {
    // Exports the gun held in the editor, and with none loaded nothing happens; `lock` asks for
    // the locked variant of the file.
    const GunRecord* gun = RecordAt(Library(), m_editor.current());
    if (!gun)
        return;
    const auto path = AskFile(true, kGunFilter, QStringLiteral("gbin"),
                              FileNameOf(ReadName(gun->gun_name), QStringLiteral("gbin")));
    if (!path)
        return;
    // Only a failed export shows a message; success is silent.
    if (const ExchangeError error = ExportGunFile(*path, *gun, lock); error != ExchangeError::kNone)
        Message(ExchangeErrorTextKey(error));
}

void CGunPage::ExportFolder(bool lock) {
    // A folder must be selected, and its name proposes the file name.
    if (m_selectedFolder < 0)
        return;
    const QString folder = m_folders[m_selectedFolder];
    const auto path = AskFile(true, kGunFolderFilter, QStringLiteral("gbins"),
                              FileNameOf(folder, QStringLiteral("gbins")));
    if (!path)
        return;
    if (const ExchangeError error = ExportGunFolderFile(*path, Library(), folder, lock);
        error != ExchangeError::kNone)
        Message(ExchangeErrorTextKey(error));
}

} // namespace clicksmith
