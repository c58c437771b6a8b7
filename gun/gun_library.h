#pragma once

// The gun library: one list of folder and gun (recoil pattern) records shared by every profile,
// stored whole in gun.bin. FolderNameInUse (config/record_list.h) serves it as it is.

#include "config/library_ops.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace clicksmith {

inline constexpr char kGunLibraryFileName[] = "gun.bin";

constexpr int kNewGunBulletCount = 30;
constexpr uint16_t kNewGunBulletDelayMs = 10;

// Loading is part of the start-up load (config/settings_files.h: LoadGunLibrary).

// Atomic: a failed write keeps the previous file.
bool SaveGunLibrary(const QString& path, const GunLibrary& library);

bool GunNameInUse(const GunLibrary& library, QStringView folder, QStringView name);

QStringList GunFolderNames(const GunLibrary& library);
std::vector<int> GunsOfFolder(const GunLibrary& library, QStringView folder);

std::unique_ptr<GunRecord> NewGunFolderRecord(QStringView name);
std::unique_ptr<GunRecord> NewGunRecord(QStringView folder, QStringView name);

// Removal renumbers what follows; buttons of every profile are kept in step (see RemoveRecords),
// also those of every gun of a removed folder.
RemovalResult RemoveGun(GunLibrary& library, ProfileList& profiles, int index,
                        int watchedProfileIndex);
RemovalResult RemoveGunFolder(GunLibrary& library, ProfileList& profiles, QStringView folder,
                              int watchedProfileIndex);

} // namespace clicksmith
