#pragma once

// A combo box that draws a text too long for it cut with "…" rather than mid-letter, in its field
// and in its list; the whole text stays its tooltip.
//
//   ElideComboText(find<QComboBox>("profile_combo"));

#include <QString>

class QComboBox;

namespace clicksmith {

// Installs the drawing on `combo` (a combo of a layout, so not a subclass); nullptr is ignored.
void ElideComboText(QComboBox* combo);

// The text the combo's field shows for its current item.
QString ElidedComboText(const QComboBox* combo);

} // namespace clicksmith
