/*
 * Non-template helpers for the record files: a capped whole-file read that logs only unreadable
 * files, and the warning for a dropped partial record.
 */
#include "record_file.h"

#include "log.h"

namespace clicksmith {

std::optional<QByteArray> ReadFileBytes(const QString& path) {
    FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
    if (read.isUnreadable())
        qCWarning(lcConfig).noquote() << path << read.failure.describe();
    if (!read.isRead())
        return std::nullopt;
    return std::move(read.bytes);
}

void LogDroppedTail(const QString& source, qint64 dropped, qint64 recordSize) {
    qCWarning(lcConfig).nospace() << source << ": dropped a partial record of " << dropped
                                  << " bytes (records are " << recordSize << " bytes)";
}

} // namespace clicksmith
