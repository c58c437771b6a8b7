#pragma once

// Rows of a list control (QListWidget): plain text rows, and rows built from an item layout of
// the skin (e.g. "macrolistitem.xml") whose labels the page fills by name. Either may carry an
// image string (see image_string.h) drawn inside the row.

#include <QString>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace clicksmith {

// Adds a row showing `text`, `height` pixels tall, at `row` (-1: at the end). A malformed
// `image` is logged and left out; the row is added all the same.
QListWidgetItem* addTextRow(QListWidget* list, const QString& text, int height,
                            const QString& image = {}, int row = -1);

// Adds a row whose widget is built from `itemLayout`, at `row` (-1: at the end), and returns that
// widget. nullptr, with *error, and no row added when the layout cannot be built.
QWidget* addLayoutRow(QListWidget* list, const QString& itemLayout, int height,
                      QString* error = nullptr, int row = -1);

// The widget shown in `row`: the layout of a layout row, the image holder of a text row, or
// nullptr.
QWidget* rowWidget(const QListWidget* list, int row);

} // namespace clicksmith
