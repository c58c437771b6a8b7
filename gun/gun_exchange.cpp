/*
 * These are the gun-specific entry points for .gbin and .gbins files: each passes its arguments
 * unchanged to the generic item or folder export and import routines, applied to gun records and
 * the gun library.
 */
#include "gun_exchange.h"

namespace clicksmith {

ExchangeError ExportGunFile(const QString& path, const GunRecord& gun, bool lock) {
    return ExportItemFile(path, gun, lock);
}

ExchangeError ExportGunFolderFile(const QString& path, const GunLibrary& library,
                                  QStringView folder, bool lock) {
    return ExportFolderFile(path, library, folder, lock);
}

ImportResult ImportGunFile(GunLibrary& library, const QString& path,
                           const std::optional<QString>& selectedFolder) {
    return ImportItemFile(library, path, selectedFolder);
}

ImportResult ImportGunFolderFile(GunLibrary& library, const QString& path) {
    return ImportFolderFile(library, path);
}

} // namespace clicksmith
