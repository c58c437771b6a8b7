/*
 * Implements whole-file reading and grouped writing with POSIX calls under Qt types. ReadWholeFile
 * classifies the path with fstat before reading and then reads in bounded chunks.
 * WriteFilesTogether holds WriterLock, refuses protected paths and stages every file in a
 * QSaveFile. It then snapshots the earlier targets and commits in order, putting back committed
 * files when a later rename fails and flushing each folder after its rename. Protected paths are a
 * process-wide set of cleaned absolute paths behind their own mutex, and g_folderSyncs counts the
 * flushes that succeeded.
 */
#include "file_io.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace clicksmith {

namespace {

// Function-local statics are built on first use, so the locks and the set exist before any caller
// needs them.
std::mutex& WriterLock() {
    static std::mutex lock;
    return lock;
}

std::mutex& ProtectedLock() {
    static std::mutex lock;
    return lock;
}

QSet<QString>& ProtectedPaths() {
    static QSet<QString> paths;
    return paths;
}

// Atomic so that FolderSyncCount can read it without taking the writer lock.
std::atomic<qint64> g_folderSyncs{0};

QString ProtectionKey(const QString& path) {
    // Relative and absolute spellings of one file share one key: from the same working folder,
    // "a/../b.ini" and "b.ini" both become the same cleaned absolute path.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FileContents Unreadable(ReadFailure::Reason reason, QString detail) {
    FileContents result;
    result.status = FileContents::Status::Unreadable;
    result.failure = {reason, std::move(detail)};
    return result;
}

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString TooLargeDetail(qint64 maxBytes) {
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

// Closes its descriptor when it leaves scope, so every early return in ReadWholeFile and
// SyncFolder releases it; copying is deleted so that no descriptor is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The new name of a renamed file lives in its folder: without this, a power cut right after a
// save can still bring back the old file, or none.
void SyncFolder(const QString& folder) {
    const Descriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed open or fsync is logged and not counted, and the save still goes on, because the
    // rename has already happened.
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        qCWarning(lcConfig) << "cannot flush the folder" << folder << ":" << SystemError(errno);
        return;
    }
    ++g_folderSyncs;
}

bool EnsureFolderOf(const QString& path) {
    const QFileInfo info(path);
    if (info.dir().exists() || QDir().mkpath(info.absolutePath()))
        return true;
    qCWarning(lcConfig) << "cannot create the folder of" << path;
    return false;
}

} // namespace

QString ReadFailure::describe() const {
    QString why;
    switch (reason) {
    case Reason::NoAccess:
        why = QStringLiteral("no permission to read it");
        break;
    case Reason::NotAFile:
        why = QStringLiteral("not a regular file");
        break;
    case Reason::TooLarge:
        why = QStringLiteral("too large");
        break;
    case Reason::ReadError:
        why = QStringLiteral("read error");
        break;
    }
    // For example, NotAFile with detail "a folder" gives "cannot be read: not a regular file (a
    // folder)".
    return detail.isEmpty() ? QStringLiteral("cannot be read: %1").arg(why)
                            : QStringLiteral("cannot be read: %1 (%2)").arg(why, detail);
}

FileContents ReadWholeFile(const QString& path, qint64 maxBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; fstat then refuses it.
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        // Only a path that does not exist is Missing; every other open error is Unreadable, and
        // permission errors are reported as NoAccess.
        if (error == ENOENT)
            return {};
        const bool denied = error == EACCES || error == EPERM;
        return Unreadable(denied ? ReadFailure::Reason::NoAccess : ReadFailure::Reason::ReadError,
                          SystemError(error));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Unreadable(ReadFailure::Reason::ReadError, SystemError(errno));
    // Devices, FIFOs and sockets are refused here with no detail; a folder gets "a folder" as its
    // detail.
    if (!S_ISREG(st.st_mode))
        return Unreadable(ReadFailure::Reason::NotAFile,
                          S_ISDIR(st.st_mode) ? QStringLiteral("a folder") : QString());
    // The fstat size is only a first guard; the loop below enforces the limit again because the
    // file may grow while it is read.
    if (st.st_size > maxBytes)
        return Unreadable(ReadFailure::Reason::TooLarge, TooLargeDetail(maxBytes));

    FileContents result;
    result.status = FileContents::Status::Read;
    result.bytes.reserve(qsizetype(st.st_size));
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        // One byte past the limit tells a file that grew too large from one that is exactly full.
        const qint64 room = maxBytes + 1 - result.bytes.size();
        const qint64 want = std::min(kChunk, room);
        if (want <= 0)
            return Unreadable(ReadFailure::Reason::TooLarge, TooLargeDetail(maxBytes));
        const qsizetype at = result.bytes.size();
        // The buffer grows by `want` before the read and is trimmed to what actually arrived after
        // it, so bytes never holds unread space.
        result.bytes.resize(at + qsizetype(want));
        const ssize_t got = ::read(fd.get(), result.bytes.data() + at, size_t(want));
        if (got < 0) {
            // An interrupted read drops the unused room and is tried again.
            if (errno == EINTR) {
                result.bytes.resize(at);
                continue;
            }
            return Unreadable(ReadFailure::Reason::ReadError, SystemError(errno));
        }
        result.bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (result.bytes.size() > maxBytes)
        return Unreadable(ReadFailure::Reason::TooLarge, TooLargeDetail(maxBytes));
    return result;
}

bool WriteAll(QIODevice& out, const void* data, qint64 size) {
    return out.write(static_cast<const char*>(data), size) == size;
}

bool WriteFilesTogether(const std::vector<PendingWrite>& files) {
    std::lock_guard guard(WriterLock());
    for (const PendingWrite& file : files) {
        // Every path is checked before anything is written, so one protected path refuses the
        // whole group with no file touched.
        if (IsProtectedFromReplacing(file.path)) {
            qCWarning(lcConfig) << file.path
                                << "could not be read and is kept as it is; it is not saved over";
            return false;
        }
    }
    // Written whole first: a failure here leaves every file as it was.
    std::vector<std::unique_ptr<QSaveFile>> written;
    for (const PendingWrite& file : files) {
        if (!EnsureFolderOf(file.path))
            return false;
        auto out = std::make_unique<QSaveFile>(file.path);
        if (!out->open(QIODevice::WriteOnly)) {
            qCWarning(lcConfig) << "cannot write" << file.path << ":" << out->errorString();
            return false;
        }
        // A false body abandons the group; cancelWriting discards this file's temporary at once.
        if (!file.body(*out)) {
            qCWarning(lcConfig) << "writing" << file.path
                                << "failed; the previous file is kept:" << out->errorString();
            out->cancelWriting();
            return false;
        }
        written.push_back(std::move(out));
    }
    // What the files held, to put back should a later rename fail.
    std::vector<FileContents> previous;
    // Taken before any commit, so the snapshots hold the old contents. The last file needs none,
    // because if its rename fails only the files before it are put back; three files snapshot
    // files 0 and 1.
    for (size_t i = 0; i + 1 < files.size(); ++i)
        previous.push_back(ReadWholeFile(files[i].path, kMaxRecordFileBytes));

    for (size_t i = 0; i < files.size(); ++i) {
        if (!written[i]->commit()) {
            qCWarning(lcConfig) << "cannot replace" << files[i].path << ":"
                                << written[i]->errorString();
            // Each file committed before i is put back: a snapshot that was read is rewritten
            // through a new QSaveFile, and a file that did not exist before is removed. An
            // unreadable snapshot or a failed restore is only logged.
            for (size_t back = 0; back < i; ++back) {
                if (previous[back].isRead()) {
                    QSaveFile restore(files[back].path);
                    if (restore.open(QIODevice::WriteOnly) &&
                        restore.write(previous[back].bytes) == previous[back].bytes.size() &&
                        restore.commit())
                        continue;
                } else if (previous[back].status == FileContents::Status::Missing &&
                           QFile::remove(files[back].path)) {
                    continue;
                }
                qCWarning(lcConfig) << "cannot put back the previous" << files[back].path;
            }
            return false;
        }
        // Each folder is flushed right after its file's rename, before the next file is committed.
        SyncFolder(QFileInfo(files[i].path).absolutePath());
    }
    return true;
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& body) {
    // A group of one, with the same lock and protection check; if its rename fails, there is
    // nothing before it to put back.
    return WriteFilesTogether({PendingWrite{path, body}});
}

void ProtectFromReplacing(const QString& path) {
    std::lock_guard guard(ProtectedLock());
    ProtectedPaths().insert(ProtectionKey(path));
}

void AllowReplacing(const QString& path) {
    std::lock_guard guard(ProtectedLock());
    ProtectedPaths().remove(ProtectionKey(path));
}

bool IsProtectedFromReplacing(const QString& path) {
    std::lock_guard guard(ProtectedLock());
    return ProtectedPaths().contains(ProtectionKey(path));
}

qint64 FolderSyncCount() {
    return g_folderSyncs.load();
}

} // namespace clicksmith
