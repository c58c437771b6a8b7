/*
 * Inserts rows into a QListWidget and finds the widget placed over a row. Both adders go through
 * insertItem, which creates the item with a fixed height and clamps the position. A text row keeps
 * its text on the item and may get a holder widget that carries a background image. A layout row
 * puts a widget loaded from the skin over its item.
 */
#include "list_row.h"

#include "image_string.h"
#include "language.h"
#include "skin.h"

#include <QListWidget>

namespace clicksmith {

namespace {

QListWidgetItem* insertItem(QListWidget* list, int row, int height) {
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(0, height)); // the list gives the row its full width
    // Any position below zero or past the end appends: with 3 rows, a row of -1 or 7 becomes 3.
    if (row < 0 || row > list->count())
        row = list->count();
    list->insertItem(row, item);
    return item;
}

} // namespace

QListWidgetItem* addTextRow(QListWidget* list, const QString& text, int height,
                            const QString& image, int row) {
    if (!list)
        return nullptr;
    QListWidgetItem* item = insertItem(list, row, height);
    item->setText(text);
    if (!image.trimmed().isEmpty()) {
        // The text stays the item's own; a holder on top of it carries the picture, and lets
        // clicks through to the list.
        auto* holder = new QWidget;
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        // When the image string cannot be applied, the holder is deleted and the row stays plain
        // text.
        if (setBackgroundImage(holder, image))
            list->setItemWidget(item, holder);
        else
            delete holder;
    }
    return item;
}

QWidget* addLayoutRow(QListWidget* list, const QString& itemLayout, int height, QString* error,
                      int row) {
    if (!list)
        return nullptr;
    QWidget* widget = Skin::loadLayout(itemLayout, nullptr, error);
    if (!widget)
        return nullptr;
    widget->setWindowFlags(Qt::Widget);
    widget->setFixedHeight(height);
    applyTextKeys(widget);
    QListWidgetItem* item = insertItem(list, row, height);
    list->setItemWidget(item, widget);
    return widget;
}

QWidget* rowWidget(const QListWidget* list, int row) {
    if (!list)
        return nullptr;
    QListWidgetItem* item = list->item(row);
    return item ? list->itemWidget(item) : nullptr;
}

} // namespace clicksmith
