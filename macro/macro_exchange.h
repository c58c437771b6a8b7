#pragma once

// .mbin holds one macro record as stored, .mbins every record of a folder in library order. A
// protected export writes `locked` = 1 into the copies only: whoever imports them can assign the
// macro but not see its actions.

#include "config/library_exchange.h"

#include <QString>

#include <optional>

namespace clicksmith {

ExchangeError ExportMacroFile(const QString& path, const MacroRecord& macro, bool protect);
ExchangeError ExportMacroFolderFile(const QString& path, const MacroLibrary& library,
                                    QStringView folder, bool protect);

// Into `selectedFolder` under the file's base name, or, with no folder, into a new folder named
// after the stored one; see ImportItem.
ImportResult ImportMacroFile(MacroLibrary& library, const QString& path,
                             const std::optional<QString>& selectedFolder);
ImportResult ImportMacroFolderFile(MacroLibrary& library, const QString& path);

} // namespace clicksmith
