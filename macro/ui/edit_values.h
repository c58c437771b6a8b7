#pragma once

// Small helpers of the macro page for its edits: a number as typed, and text set only when it
// changes (so the caret does not jump and no notification repeats).

#include "config/typed_number.h"

#include <QLineEdit>

namespace clicksmith {

inline int64_t TypedValue(const QLineEdit* edit) {
    return edit ? ReadTypedInteger(edit->text()) : 0;
}

inline void SetEditText(QLineEdit* edit, const QString& text) {
    if (edit && edit->text() != text)
        edit->setText(text);
}

} // namespace clicksmith
