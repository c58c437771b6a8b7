/*
 * Gives the macro library its own import and export entry points for .mbin and .mbins files by
 * forwarding each call to the generic library exchange functions; every error and import result
 * comes straight from them.
 */
#include "macro_exchange.h"

namespace clicksmith {

ExchangeError ExportMacroFile(const QString& path, const MacroRecord& macro, bool protect) {
    return ExportItemFile(path, macro, protect);
}

ExchangeError ExportMacroFolderFile(const QString& path, const MacroLibrary& library,
                                    QStringView folder, bool protect) {
    return ExportFolderFile(path, library, folder, protect);
}

ImportResult ImportMacroFile(MacroLibrary& library, const QString& path,
                             const std::optional<QString>& selectedFolder) {
    return ImportItemFile(library, path, selectedFolder);
}

ImportResult ImportMacroFolderFile(MacroLibrary& library, const QString& path) {
    return ImportFolderFile(library, path);
}

} // namespace clicksmith
