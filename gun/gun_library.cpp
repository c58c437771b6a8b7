/*
 * These are the gun library operations. Saving, name checks, folder listing and removal pass
 * straight to the generic record-list helpers for GunRecord, so their rules come from those
 * helpers. Only creating a gun adds gun-specific defaults.
 */
#include "gun_library.h"

#include "config/record_file.h"

namespace clicksmith {

bool SaveGunLibrary(const QString& path, const GunLibrary& library) {
    return SaveRecordFile(path, library);
}

bool GunNameInUse(const GunLibrary& library, QStringView folder, QStringView name) {
    return ItemNameInUse(library, folder, name);
}

QStringList GunFolderNames(const GunLibrary& library) {
    return FolderNames(library);
}

std::vector<int> GunsOfFolder(const GunLibrary& library, QStringView folder) {
    return ItemsOfFolder(library, folder);
}

std::unique_ptr<GunRecord> NewGunFolderRecord(QStringView name) {
    return NewFolderRecord<GunRecord>(name);
}

std::unique_ptr<GunRecord> NewGunRecord(QStringView folder, QStringView name) {
    // The record starts zeroed, so every field not set below is zero. The count is then 30 and
    // every slot gets a 10 ms delay, so a new gun shows all its slots at the minimum typed delay.
    auto record = NewZeroedRecord<GunRecord>();
    WriteName(record->folder_name, folder);
    WriteName(record->gun_name, name);
    record->bullet_count = kNewGunBulletCount;
    for (GunBullet& bullet : record->bullets)
        bullet.delay_ms = kNewGunBulletDelayMs;
    return record;
}

// The profile list is passed along because removal renumbers the records that follow, and each
// profile's buttons have to be kept in step with them.
RemovalResult RemoveGun(GunLibrary& library, ProfileList& profiles, int index,
                        int watchedProfileIndex) {
    return RemoveItem(library, profiles, index, watchedProfileIndex);
}

RemovalResult RemoveGunFolder(GunLibrary& library, ProfileList& profiles, QStringView folder,
                              int watchedProfileIndex) {
    return RemoveFolder(library, profiles, folder, watchedProfileIndex);
}

} // namespace clicksmith
