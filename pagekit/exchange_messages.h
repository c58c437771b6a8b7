#pragma once

// The message a page shows when an exchange file (.mbin, .mbins, .gbin, .gbins) is refused or
// cannot be written: one language key per reason, the same for the macro and the gun page.
//
//   if (!result.ok()) messageBox("warning_title_text", ExchangeErrorTextKey(result.error));

#include "config/library_exchange.h"

#include <QString>

namespace clicksmith {

inline QString ExchangeErrorTextKey(ExchangeError error) {
    switch (error) {
    case ExchangeError::kNone:
        return {};
    case ExchangeError::kUnreadable:
        return QStringLiteral("exchange_unreadable_text");
    case ExchangeError::kWrongSize:
        return QStringLiteral("exchange_wrong_size_text");
    case ExchangeError::kEmpty:
        return QStringLiteral("exchange_empty_text");
    case ExchangeError::kFolderRecord:
        return QStringLiteral("exchange_folder_record_text");
    case ExchangeError::kUnknownRecordKind:
        return QStringLiteral("exchange_unknown_record_text");
    case ExchangeError::kNothingToExport:
        return QStringLiteral("exchange_nothing_to_export_text");
    case ExchangeError::kWriteFailed:
        return QStringLiteral("exchange_write_failed_text");
    }
    return {};
}

} // namespace clicksmith
