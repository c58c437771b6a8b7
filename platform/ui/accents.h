#pragma once

// The accent colours of the skin, defined once in style.qss: lines of its opening comment,
//
//   @accent orange #ff6a13 #ff8233 #e85a08 #3a2314 #2a1c13
//
// name, then the colour, its hover shade, its pressed shade, a dark tint (selected rows, chosen
// options) and a darker one (hover backgrounds). The first is the default, and the one the rest of
// the sheet is written in; choosing another writes its colours in their place.
//
//   Accents accents(sheet);
//   qApp->setStyleSheet(accents.sheetFor("blue"));

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace clicksmith {

struct Accent {
    QString name;
    QStringList colours; // five "#rrggbb", as above
    QColor colour() const { return QColor(colours.value(0)); }
};

class Accents {
public:
    explicit Accents(QString sheet = {});

    const QList<Accent>& list() const { return m_accents; }
    bool contains(const QString& name) const;
    // The first accent's name; "" when the sheet defines none.
    QString defaultName() const;
    // The sheet in the accent `name` (an unknown name: the default).
    QString sheetFor(const QString& name) const;

private:
    QString m_sheet;
    QList<Accent> m_accents;
};

} // namespace clicksmith
