#pragma once

// Reading and writing whole files safely: every reader states its size limit and gets the file,
// "missing", or "cannot be read" with the reason, never a file half read; every writer writes
// through a QSaveFile (write, flush, rename) and flushes the folder after the rename.
//
//   const FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
//   if (read.status == FileContents::Status::Unreadable) report(read.failure.describe());
//
// A file that exists but could not be read can be protected from replacement: no writer here
// replaces it until AllowReplacing is called for it (the user decided).

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <vector>

namespace clicksmith {

// Far above any real file of each family, so a hostile or broken file cannot exhaust memory.
inline constexpr qint64 kMaxRecordFileBytes = qint64(64) << 20; // records and record lists
inline constexpr qint64 kMaxTextFileBytes = qint64(1) << 20;    // Data.ini, lan.xml, menus
inline constexpr qint64 kMaxJsonFileBytes = qint64(256) << 20;  // clicksmithctl's JSON forms

// Why a file that exists could not be read.
struct ReadFailure {
    enum class Reason { NoAccess, NotAFile, TooLarge, ReadError };
    Reason reason = Reason::ReadError;
    QString detail; // the system's words, or the size and the limit

    // "cannot be read: <why> (<detail>)", in English, for logs and the command line.
    QString describe() const;
};

struct FileContents {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    QByteArray bytes;    // the whole file when Read
    ReadFailure failure; // when Unreadable

    bool isRead() const { return status == Status::Read; }
    bool isUnreadable() const { return status == Status::Unreadable; }
};

// The whole of `path`. Only a path that does not exist is Missing. A folder, a device, a FIFO or
// a socket is refused before any byte is read (the open never blocks), and so is a file larger
// than `maxBytes`, also one that grows past it while being read.
FileContents ReadWholeFile(const QString& path, qint64 maxBytes);

// One file of a group written together: `body` writes its content, false abandons the group.
struct PendingWrite {
    QString path;
    std::function<bool(QIODevice&)> body;
};

// Writes every file of `files` or none: each is written whole to a temporary file first; only
// when all were written are they renamed into place, in the given order. Should a rename still
// fail, the files renamed before it get their previous content back. Creates missing folders.
// Refuses (false, logged) when a file is protected. Runs under one process-wide lock.
bool WriteFilesTogether(const std::vector<PendingWrite>& files);

// The same for one file.
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& body);

bool WriteAll(QIODevice& out, const void* data, qint64 size);

// Keeps `path` from being replaced by the writers above, until AllowReplacing(path).
void ProtectFromReplacing(const QString& path);
void AllowReplacing(const QString& path);
bool IsProtectedFromReplacing(const QString& path);

// How many folders were flushed after a rename in this process: the storage tests check that a
// save reaches the disk whole, its new name included.
qint64 FolderSyncCount();

} // namespace clicksmith
