#pragma once

// Exchange files carry library records between users: a single item record exactly as stored, or
// every record of a folder in library order, with no header. They come from anyone, so an import
// checks the size and the record kinds before it changes anything, and bounds every count and
// name it takes in. Exports never change the library; imports never touch button assignments.

#include "library_ops.h"
#include "record_file.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace clicksmith {

enum class ExchangeError {
    kNone,
    kUnreadable,        // cannot be opened or read
    kWrongSize,         // not exactly one record, or not whole records
    kEmpty,             // a folder file without any record
    kFolderRecord,      // a folder record where a single item belongs
    kUnknownRecordKind, // a record that is neither folder nor item
    kNothingToExport,   // no record carries the folder's name
    kWriteFailed,
};

inline QString ExchangeErrorText(ExchangeError error) {
    switch (error) {
    case ExchangeError::kNone:
        return {};
    case ExchangeError::kUnreadable:
        return QStringLiteral("The file cannot be read.");
    case ExchangeError::kWrongSize:
        return QStringLiteral("The file has the wrong size for this kind of file.");
    case ExchangeError::kEmpty:
        return QStringLiteral("The file is empty.");
    case ExchangeError::kFolderRecord:
        return QStringLiteral("The file holds a folder, not a single item.");
    case ExchangeError::kUnknownRecordKind:
        return QStringLiteral("The file holds a record that is neither a folder nor an item.");
    case ExchangeError::kNothingToExport:
        return QStringLiteral("The folder holds nothing to export.");
    case ExchangeError::kWriteFailed:
        return QStringLiteral("The file cannot be written.");
    }
    return {};
}

struct ImportResult {
    ExchangeError error = ExchangeError::kNone;
    QString folder; // the folder the records went into
    bool folder_created = false;
    int first_index = -1; // library index of the first appended record
    int count = 0;        // records appended, a created folder record included
    int item_index = -1;  // single imports: library index of the imported item
    bool ok() const { return error == ExchangeError::kNone; }
};

inline ImportResult FailedImport(ExchangeError error) {
    ImportResult result;
    result.error = error;
    return result;
}

// The bytes of one record as stored; `lock` marks the written copy only.
template <class Record>
QByteArray ExportRecordBytes(const Record& record, bool lock) {
    Record copy = record;
    if (lock)
        copy.locked = 1;
    return QByteArray(reinterpret_cast<const char*>(&copy), qsizetype(sizeof copy));
}

// Every record carrying the folder's name ignoring case, the folder record included.
template <class Record>
QByteArray ExportFolderBytes(const RecordList<Record>& library, QStringView folder, bool lock) {
    QByteArray bytes;
    for (const auto& r : library)
        if (NameEquals(r->folder_name, folder))
            bytes += ExportRecordBytes(*r, lock);
    return bytes;
}

// A name field without a terminator reads as 50 units; what is kept must fit in 49.
inline void TerminateName(NameField& field) {
    if (std::find(std::begin(field), std::end(field), u'\0') == std::end(field))
        WriteName(field, ReadName(field));
}

template <class Record>
void SanitizeImported(Record& r) {
    LibraryTraits<Record>::ClampEntries(r);
    TerminateName(r.folder_name);
    TerminateName(LibraryTraits<Record>::ItemName(r));
}

// Whole, known records, sanitized; `out` is left alone unless the bytes pass.
template <class Record>
ExchangeError ParseExchangeRecords(const QByteArray& bytes, RecordList<Record>& out) {
    if (bytes.isEmpty())
        return ExchangeError::kEmpty;
    if (bytes.size() % qsizetype(sizeof(Record)) != 0)
        return ExchangeError::kWrongSize;
    RecordList<Record> records;
    AppendRecords(bytes, records, QString());
    for (auto& r : records) {
        if (!IsFolderRecord(*r) && !IsItemRecord(*r))
            return ExchangeError::kUnknownRecordKind;
        SanitizeImported(*r);
    }
    out = std::move(records);
    return ExchangeError::kNone;
}

// One item record. Into `selectedFolder` when there is one, under the file's base name made unique
// in that folder; otherwise into a new folder named after the one stored in the record (made
// unique), keeping the stored item name.
template <class Record>
ImportResult ImportItem(RecordList<Record>& library, const QByteArray& bytes,
                        const QString& baseName, const std::optional<QString>& selectedFolder) {
    if (bytes.size() != qsizetype(sizeof(Record)))
        return FailedImport(ExchangeError::kWrongSize);
    ImportResult result;
    RecordList<Record> parsed;
    result.error = ParseExchangeRecords(bytes, parsed);
    if (!result.ok())
        return result;
    std::unique_ptr<Record> record = std::move(parsed.front());
    if (!IsItemRecord(*record))
        return FailedImport(ExchangeError::kFolderRecord);

    NameField& itemName = LibraryTraits<Record>::ItemName(*record);
    if (selectedFolder) {
        result.folder = *selectedFolder;
        // A file named only by its extension gives no name; the stored one stands in.
        const QString base = baseName.isEmpty() ? ReadName(itemName) : baseName;
        WriteName(itemName, MakeUniqueName(base, [&](const QString& name) {
                      return ItemNameInUse(library, result.folder, name);
                  }));
    } else {
        result.folder = MakeUniqueName(ReadName(record->folder_name), [&](const QString& name) {
            return FolderNameInUse(library, name);
        });
        result.folder_created = true;
        library.push_back(NewFolderRecord<Record>(result.folder));
        result.first_index = int(library.size()) - 1;
        ++result.count;
    }
    WriteName(record->folder_name, result.folder);
    library.push_back(std::move(record));
    result.item_index = int(library.size()) - 1;
    if (result.first_index < 0)
        result.first_index = result.item_index;
    ++result.count;
    return result;
}

// A whole folder, under the file's base name made unique among the folders; every record keeps
// what the file holds but its folder name, in file order.
//
// The folder list shows folder records, so the imported folder gets exactly one: the file's first
// folder record where it stands, or a new one ahead of the items when the file has none. Further
// folder records would list the folder twice and are left out.
template <class Record>
ImportResult ImportFolder(RecordList<Record>& library, const QByteArray& bytes,
                          const QString& baseName) {
    ImportResult result;
    RecordList<Record> parsed;
    result.error = ParseExchangeRecords(bytes, parsed);
    if (!result.ok())
        return result;

    const auto firstFolder = std::find_if(parsed.begin(), parsed.end(),
                                          [](const auto& r) { return IsFolderRecord(*r); });
    QString base = baseName;
    if (base.isEmpty())
        base = ReadName((firstFolder != parsed.end() ? *firstFolder : parsed.front())->folder_name);
    result.folder =
        MakeUniqueName(base, [&](const QString& name) { return FolderNameInUse(library, name); });

    RecordList<Record> records;
    if (firstFolder == parsed.end()) {
        records.push_back(NewFolderRecord<Record>(result.folder));
        result.folder_created = true;
    }
    bool folderKept = false;
    for (auto& r : parsed) {
        if (IsFolderRecord(*r)) {
            if (folderKept)
                continue;
            folderKept = true;
        }
        WriteName(r->folder_name, result.folder);
        records.push_back(std::move(r));
    }

    result.first_index = int(library.size());
    result.count = int(records.size());
    for (auto& r : records)
        library.push_back(std::move(r));
    return result;
}

// The file's bytes, refused by size before anything is read: a single-item file holds exactly one
// record, a folder file one or more whole records. The content is checked again on import.
template <class Record>
ExchangeError ReadExchangeFile(const QString& path, bool singleItem, QByteArray& bytes) {
    // Read as the settings files are: a FIFO or a device chosen in the file dialog is refused
    // instead of an open that waits for a writer and freezes the window.
    FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
    if (!read.isRead())
        return ExchangeError::kUnreadable;
    const qint64 size = read.bytes.size();
    if (singleItem && size != qint64(sizeof(Record)))
        return ExchangeError::kWrongSize;
    if (size == 0)
        return ExchangeError::kEmpty;
    if (size % qint64(sizeof(Record)) != 0)
        return ExchangeError::kWrongSize;
    bytes = std::move(read.bytes);
    return ExchangeError::kNone;
}

// The file name without its folder and its last extension.
inline QString ExchangeBaseName(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

template <class Record>
ImportResult ImportItemFile(RecordList<Record>& library, const QString& path,
                            const std::optional<QString>& selectedFolder) {
    QByteArray bytes;
    if (const ExchangeError error = ReadExchangeFile<Record>(path, true, bytes);
        error != ExchangeError::kNone)
        return FailedImport(error);
    return ImportItem(library, bytes, ExchangeBaseName(path), selectedFolder);
}

template <class Record>
ImportResult ImportFolderFile(RecordList<Record>& library, const QString& path) {
    QByteArray bytes;
    if (const ExchangeError error = ReadExchangeFile<Record>(path, false, bytes);
        error != ExchangeError::kNone)
        return FailedImport(error);
    return ImportFolder(library, bytes, ExchangeBaseName(path));
}

inline ExchangeError WriteExchangeFile(const QString& path, const QByteArray& bytes) {
    const bool written = WriteFileAtomically(
        path, [&](QIODevice& out) { return WriteAll(out, bytes.constData(), bytes.size()); });
    return written ? ExchangeError::kNone : ExchangeError::kWriteFailed;
}

template <class Record>
ExchangeError ExportItemFile(const QString& path, const Record& record, bool lock) {
    if (IsFolderRecord(record))
        return ExchangeError::kFolderRecord;
    if (!IsItemRecord(record))
        return ExchangeError::kUnknownRecordKind;
    return WriteExchangeFile(path, ExportRecordBytes(record, lock));
}

template <class Record>
ExchangeError ExportFolderFile(const QString& path, const RecordList<Record>& library,
                               QStringView folder, bool lock) {
    const QByteArray bytes = ExportFolderBytes(library, folder, lock);
    if (bytes.isEmpty())
        return ExchangeError::kNothingToExport;
    return WriteExchangeFile(path, bytes);
}

} // namespace clicksmith
