#pragma once

// .gbin holds one gun record as stored, .gbins every record of a folder in library order. A locked
// export writes `locked` = 1 into the copies only: whoever imports them can assign the gun but not
// see its bullets.

#include "config/library_exchange.h"

#include <QString>

#include <optional>

namespace clicksmith {

ExchangeError ExportGunFile(const QString& path, const GunRecord& gun, bool lock);
ExchangeError ExportGunFolderFile(const QString& path, const GunLibrary& library,
                                  QStringView folder, bool lock);

// Into `selectedFolder` under the file's base name, or, with no folder, into a new folder named
// after the stored one; see ImportItem.
ImportResult ImportGunFile(GunLibrary& library, const QString& path,
                           const std::optional<QString>& selectedFolder);
ImportResult ImportGunFolderFile(GunLibrary& library, const QString& path);

} // namespace clicksmith
