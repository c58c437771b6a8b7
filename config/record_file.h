#pragma once

// Reading and writing files that are plain concatenations of fixed-size records. Every file is
// written whole and atomically by one writer at a time; a failed write keeps the previous file.

#include "file_io.h"
#include "record_list.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <functional>
#include <optional>
#include <span>

namespace clicksmith {

// The whole file (at most kMaxRecordFileBytes), or nothing when it is missing or cannot be read
// (logged); ReadWholeFile tells the two apart.
std::optional<QByteArray> ReadFileBytes(const QString& path);

// Splits `bytes` into whole records. A trailing partial record is dropped (and logged against
// `source`), never appended half-filled. Returns the number of bytes dropped.
template <class Record>
qint64 AppendRecords(const QByteArray& bytes, RecordList<Record>& out, const QString& source);

template <class Record>
bool WriteRecords(QIODevice& out, const RecordList<Record>& list) {
    for (const auto& r : list)
        if (!WriteAll(out, r.get(), sizeof(Record)))
            return false;
    return true;
}

// Loads every whole record of `path` into `out`. False when the file is missing or unreadable.
template <class Record>
bool LoadRecordFile(const QString& path, RecordList<Record>& out) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return false;
    AppendRecords(*bytes, out, path);
    return true;
}

template <class Record>
bool SaveRecordFile(const QString& path, const RecordList<Record>& list) {
    return WriteFileAtomically(path, [&](QIODevice& out) { return WriteRecords(out, list); });
}

void LogDroppedTail(const QString& source, qint64 dropped, qint64 recordSize);

template <class Record>
qint64 AppendRecords(const QByteArray& bytes, RecordList<Record>& out, const QString& source) {
    const qint64 whole = bytes.size() / qint64(sizeof(Record));
    for (qint64 i = 0; i < whole; ++i) {
        auto record = NewZeroedRecord<Record>();
        std::memcpy(record.get(), bytes.constData() + i * qint64(sizeof(Record)), sizeof(Record));
        out.push_back(std::move(record));
    }
    const qint64 dropped = bytes.size() - whole * qint64(sizeof(Record));
    if (dropped > 0)
        LogDroppedTail(source, dropped, sizeof(Record));
    return dropped;
}

} // namespace clicksmith
