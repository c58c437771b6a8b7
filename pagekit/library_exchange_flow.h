#pragma once

// Import and export on a library page (macro or gun): ask for the file, run the library's
// exchange, keep the page's lists in step, save the library, and tell the user what failed and
// why. A refused file, or a library that cannot be saved after an import, leaves the library and
// its file as they were.
//
//   LibraryExchangeFlow<MacroRecord> flow(lists, {"Macro Data", "mbin", "mbins"}, io);
//   flow.importItem();            // menu "import_macro"
//   flow.exportItem(macro, true); // menu "export_pw_macro"

#include "config/library_exchange.h"
#include "pagekit/library_page_lists.h"
#include "platform/ui/file_dialogs.h"

#include <functional>

namespace clicksmith {

// The language key that tells the user why an exchange failed; nullptr for success.
inline const char* ExchangeErrorTextKey(ExchangeError error) {
    switch (error) {
    case ExchangeError::kNone:
        return nullptr;
    case ExchangeError::kUnreadable:
        return "exchange_unreadable_text";
    case ExchangeError::kWrongSize:
        return "exchange_wrong_size_text";
    case ExchangeError::kEmpty:
        return "exchange_empty_text";
    case ExchangeError::kFolderRecord:
        return "exchange_folder_record_text";
    case ExchangeError::kUnknownRecordKind:
        return "exchange_unknown_record_text";
    case ExchangeError::kNothingToExport:
        return "exchange_nothing_to_export_text";
    case ExchangeError::kWriteFailed:
        return "exchange_write_failed_text";
    }
    return nullptr;
}
inline constexpr char kLibrarySaveFailedText[] = "library_save_failed_text";

struct ExchangeFileKind {
    QString description;  // "Macro Data"
    QString itemSuffix;   // "mbin"
    QString folderSuffix; // "mbins"
};

// What the flow needs of its page.
struct ExchangeIo {
    QWidget* dialogParent = nullptr;
    QString folder; // where the file dialogs open
    std::function<bool()> saveLibrary;
    std::function<void(const QString& textKey)> warn;
};

template <class Record>
class LibraryExchangeFlow {
public:
    LibraryExchangeFlow(LibraryPageLists<Record>& lists, RecordList<Record>& library,
                        ExchangeFileKind kind, ExchangeIo io)
        : m_lists(lists), m_library(library), m_kind(std::move(kind)), m_io(std::move(io)) {}

    // Into the selected folder under the file's name, or, without folders, into a new folder
    // named after the stored one. The imported item is selected. False when nothing was added.
    bool importItem() {
        const QString path = choose(FileRequest::Mode::Open, m_kind.itemSuffix, {});
        if (path.isEmpty())
            return false;
        const std::optional<QString> folder = m_lists.folderName();
        const ImportResult result = ImportItemFile(m_library, path, folder);
        if (!finishImport(result))
            return false;
        if (folder) {
            m_lists.addItemRow(result.item_index);
            m_lists.selectLastRow();
        } else {
            m_lists.appendFolderRow(result.folder);
            m_lists.selectRow(0);
        }
        return true;
    }

    // A whole folder under the file's name, made unique; the folder is selected.
    bool importFolder() {
        const QString path = choose(FileRequest::Mode::Open, m_kind.folderSuffix, {});
        if (path.isEmpty())
            return false;
        const ImportResult result = ImportFolderFile(m_library, path);
        if (!finishImport(result))
            return false;
        m_lists.appendFolderRow(result.folder);
        return true;
    }

    // The record as stored; `protect` locks the written copy only.
    bool exportItem(const Record& record, bool protect) {
        const QString path =
            choose(FileRequest::Mode::Save, m_kind.itemSuffix, ReadName(ItemName(record)));
        if (path.isEmpty())
            return false;
        return report(ExportItemFile(path, record, protect));
    }

    bool exportFolder(bool protect) {
        const auto folder = m_lists.folderName();
        if (!folder)
            return false;
        const QString path = choose(FileRequest::Mode::Save, m_kind.folderSuffix, *folder);
        if (path.isEmpty())
            return false;
        return report(ExportFolderFile(path, m_library, *folder, protect));
    }

private:
    QString choose(FileRequest::Mode mode, const QString& suffix, const QString& name) const {
        FileRequest request;
        request.mode = mode;
        request.parent = m_io.dialogParent;
        request.filter =
            QStringLiteral("%1 (*.%2 *.%3)").arg(m_kind.description, suffix, suffix.toUpper());
        if (mode == FileRequest::Mode::Save) {
            request.defaultSuffix = suffix;
            request.fileName = name.isEmpty() ? QString() : name + QLatin1Char('.') + suffix;
        }
        request.folder = m_io.folder;
        return FileDialogs::current().choose(request);
    }

    bool report(ExchangeError error) const {
        if (const char* key = ExchangeErrorTextKey(error)) {
            if (m_io.warn)
                m_io.warn(QLatin1String(key));
            return false;
        }
        return true;
    }

    // Saves an import, or takes it back out of the library when it cannot be saved.
    bool finishImport(const ImportResult& result) {
        if (!report(result.error))
            return false;
        if (m_io.saveLibrary && !m_io.saveLibrary()) {
            m_library.erase(m_library.begin() + result.first_index,
                            m_library.begin() + result.first_index + result.count);
            if (m_io.warn)
                m_io.warn(QLatin1String(kLibrarySaveFailedText));
            return false;
        }
        return true;
    }

    LibraryPageLists<Record>& m_lists;
    RecordList<Record>& m_library;
    ExchangeFileKind m_kind;
    ExchangeIo m_io;
};

} // namespace clicksmith
