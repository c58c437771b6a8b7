/*
 * Tracks unapplied edits per profile. Each profile address maps to the record's bytes with the
 * name zeroed, and Changed compares the record's current bytes against that baseline.
 */
#include "app/unapplied_changes.h"

#include <cstddef>
#include <cstring>

namespace clicksmith {

namespace {

// The record's bytes without its name.
QByteArray Comparable(const ProfileRecord& record) {
    QByteArray bytes(reinterpret_cast<const char*>(&record), int(sizeof record));
    // Zeroing the name makes two records that differ only in name compare equal.
    std::memset(bytes.data() + offsetof(ProfileRecord, name), 0, sizeof record.name);
    return bytes;
}

} // namespace

void UnappliedChanges::Forget(const ProfileList& profiles) {
    m_baseline.clear();
    for (const auto& p : profiles)
        m_baseline.insert(p.get(), Comparable(*p));
}

void UnappliedChanges::NoteSent(const ProfileRecord* record, const ProfileRecord& sent) {
    m_baseline.insert(record, Comparable(sent));
}

void UnappliedChanges::Accept(const ProfileRecord& record) {
    m_baseline.insert(&record, Comparable(record));
}

// An address with no baseline adopts its current bytes and reports unchanged, which is why this
// method is not const.
bool UnappliedChanges::Changed(const ProfileRecord& record) {
    const auto it = m_baseline.constFind(&record);
    if (it == m_baseline.cend()) {
        Accept(record);
        return false;
    }
    return *it != Comparable(record);
}

bool UnappliedChanges::AnyChanged(const ProfileList& profiles) {
    for (const auto& p : profiles)
        if (Changed(*p))
            return true;
    return false;
}

void UnappliedChanges::Prune(const ProfileList& profiles) {
    for (auto it = m_baseline.begin(); it != m_baseline.end();) {
        bool present = false;
        for (const auto& p : profiles)
            present = present || p.get() == it.key();
        // erase returns the following iterator, so both branches advance; each baseline costs a
        // scan of the whole list.
        it = present ? std::next(it) : m_baseline.erase(it);
    }
}

} // namespace clicksmith
