/*
 * Builds the exact bytes the record files hold, so a test can compare a file with records made in
 * code. A name becomes a zero-padded UTF-16 field. Any record becomes its in-memory bytes, and a
 * profile list becomes its records joined in list order.
 */
#pragma once

// Small helpers the record and library tests share.

#include "config/profile_defaults.h"
#include "config/record_list.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace clicksmith::test {

// A name field's 100 bytes as the files hold them.
inline QByteArray NameBytes(const QString& name) {
    QByteArray bytes(100, '\0');
    // Copies UTF-16 code units without a terminator; the name must be at most 50 units, and the
    // bytes after it stay zero.
    std::memcpy(bytes.data(), name.utf16(), size_t(name.size()) * 2);
    return bytes;
}

template <class Record>
QByteArray RecordBytes(const Record& r) {
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

inline QByteArray ProfileBytes(const ProfileList& profiles) {
    QByteArray bytes;
    for (const auto& p : profiles)
        bytes.append(RecordBytes(*p));
    return bytes;
}

inline ProfileList DefaultProfiles(int count, int sensor = 3104) {
    ProfileList profiles;
    for (int i = 0; i < count; ++i) {
        profiles.push_back(NewZeroedRecord<ProfileRecord>());
        InitProfileDefaults(*profiles.back(), sensor);
    }
    return profiles;
}

} // namespace clicksmith::test
