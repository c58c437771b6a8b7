#pragma once

// What the skin tests share: the built skin folder, an application with the skin's style sheet and
// texts, and readers of what a layout or menu file names.

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>

class QWidget;

// Test names and failures show file names as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace clicksmith::test {

// bin/res of this build.
QString SkinDir();
QString SkinPath(const QString& relative);

// The application, the skin folder and its texts, once for the whole test program. With
// `styled`, the skin's style sheet too, read as the application reads it.
void UseSkin(bool styled = false);

// Every layout of the skin and every menu.
QStringList LayoutFiles();
QStringList MenuFiles();

// A test case name for a file of the skin: its name without ".xml".
std::string FileCaseName(const ::testing::TestParamInfo<QString>& info);

// A layout built as the windows build it (promoted controls included), with its texts shown.
std::unique_ptr<QWidget> LoadForm(const QString& layout);

// What a layout file names: the language keys of its controls ("textKey", "toolTipKey") and its
// pictures (pixmaps and icons).
struct LayoutRefs {
    QSet<QString> keys;
    QSet<QString> images;
};
LayoutRefs ReadLayoutRefs(const QString& layout);

// The items of a menu file in document order, with their nesting.
struct MenuEntry {
    enum Kind { Item, SubMenu, Separator } kind = Item;
    QString name;
    QString textKey;
    QString icon;
    int depth = 0; // 0: the top menu
};
QList<MenuEntry> ReadMenu(const QString& file, QString* error = nullptr);

// The keys of Language/lan.xml, each as often as it is given.
QStringList ReadLanguageKeys();

} // namespace clicksmith::test
