// What the skin shows: every picture a layout, menu, image string or the style sheet names is in
// the built skin and readable, texts fit their controls, and the lists leave room for the pictures
// the pages draw into their rows.

#include "skin_support.h"

#include "config/key_tables.h"
#include "platform/ui/image_string.h"
#include "platform/ui/language.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>

namespace clicksmith::test {
namespace {

void ExpectPicture(const QString& relative, const QString& namedBy) {
    const QImage image(SkinPath(relative));
    EXPECT_FALSE(image.isNull()) << relative.toStdString() << " named by " << namedBy.toStdString();
}

TEST(SkinPictures, EveryPictureOfALayoutIsThere) {
    for (const QString& layout : LayoutFiles()) {
        const LayoutRefs refs = ReadLayoutRefs(layout);
        for (const QString& image : refs.images)
            ExpectPicture(image, layout);
    }
}

TEST(SkinPictures, EveryMenuIconIsThere) {
    for (const QString& menu : MenuFiles()) {
        for (const MenuEntry& e : ReadMenu(menu)) {
            if (!e.icon.isEmpty())
                ExpectPicture(e.icon, menu);
        }
    }
}

TEST(SkinPictures, EveryPictureOfTheStyleSheetIsThere) {
    QFile qss(SkinPath(QStringLiteral("style.qss")));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(qss.readAll());
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*["']?([^"')]+)["']?\s*\))"));
    int count = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        if (path == QLatin1String("...")) // the comment that explains url()
            continue;
        ExpectPicture(path, QStringLiteral("style.qss"));
        ++count;
    }
    EXPECT_GT(count, 0);
}

// The image strings the pages draw into list rows, and the mark the window and tray show.
TEST(SkinPictures, TheImageStringsOfThePagesNameExistingPictures) {
    const char* strings[] = {
        "res='skins/lock.png' dest='250,0,280,30'",
        "res='skins/lock.png' dest='160,0,190,30'",
        "res='skins/mouse.png' dest='2,2,28,28'",
        "res='skins/mouse.png' dest='10,4,32,36'",
        "res='skins/keyboard_key_action.png' dest='5,6,35,24'",
        "res='skins/macro_key_down.png' dest='5,6,21,24'",
        "res='skins/macro_key_up.png' dest='5,6,21,24'",
        "res='skins/move.png' dest='2,2,28,28'",
    };
    for (const char* s : strings) {
        QString error;
        const auto parsed = ImageString::parse(QString::fromLatin1(s), &error);
        ASSERT_TRUE(parsed) << s << ": " << error.toStdString();
        ExpectPicture(parsed->res, QLatin1String(s));
    }
    ExpectPicture(QStringLiteral("logo.png"), QStringLiteral("the window icon"));
}

// Texts against the width of their controls, in the skin's font: a clipped label is a fault the
// eye finds late. The width left for the text is the one the style (the skin's style sheet) gives.
int TextRoom(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->contentsRect().width() - qMax(0, label->indent());
    if (auto* tool = qobject_cast<const QToolButton*>(w))
        return tool->width();
    auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button)
        return w->width();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(w))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(w))
        contents = QStyle::SE_RadioButtonContents;
    const int room = w->style()->subElementRect(contents, &option, w).width();
    const bool iconBeside = contents == QStyle::SE_PushButtonContents && !button->icon().isNull();
    return room - (iconBeside ? button->iconSize().width() + 4 : 0);
}

QString TextOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->wordWrap() || !label->pixmap().isNull() ? QString() : label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}

class SkinTexts : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override { UseSkin(true); }
};

TEST_P(SkinTexts, FitTheirControls) {
    const auto form = LoadForm(GetParam());
    ASSERT_NE(form, nullptr);
    form->ensurePolished();
    for (QWidget* w : form->findChildren<QWidget*>()) {
        w->ensurePolished();
        const QString text = TextOf(w);
        if (text.isEmpty())
            continue;
        const int needed = w->fontMetrics().horizontalAdvance(text);
        EXPECT_LE(needed, TextRoom(w))
            << w->objectName().toStdString() << ": \"" << text.toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Skin, SkinTexts, ::testing::ValuesIn(LayoutFiles()), FileCaseName);

// Texts the pages put into controls of the layouts.
TEST(SkinTexts, LabelsThePagesWriteFit) {
    UseSkin(true);
    const auto form = LoadForm(QStringLiteral("main.xml"));
    ASSERT_NE(form, nullptr);
    const Language& lan = Language::global();

    auto* assign = form->findChild<QAbstractButton*>(QStringLiteral("button1_btn"));
    ASSERT_NE(assign, nullptr);
    assign->ensurePolished();
    for (const FunctionName& f : FunctionNames()) {
        const QString text = lan.text(FunctionLabelKey(f.code));
        EXPECT_LE(assign->fontMetrics().horizontalAdvance(text), TextRoom(assign))
            << text.toStdString();
    }

    // Key names in the key column of a macro row, mouse buttons in their combo.
    const auto row = LoadForm(QStringLiteral("macrolistitem.xml"));
    ASSERT_NE(row, nullptr);
    auto* key = row->findChild<QLabel*>(QStringLiteral("key"));
    ASSERT_NE(key, nullptr);
    key->ensurePolished();
    for (int code = 0; code < 256; ++code) {
        const QString name = UsageTextKey(code);
        if (name.isEmpty())
            continue;
        const QString text = lan.text(name);
        EXPECT_LE(key->fontMetrics().horizontalAdvance(text), TextRoom(key)) << text.toStdString();
    }
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("macro_mouse_action_combo"));
    combo->ensurePolished();
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), combo->width() - 40)
            << combo->itemText(i).toStdString();

    // The DPI value of the largest stage.
    auto* value = form->findChild<QLabel*>(QStringLiteral("mouse_dpi_value_1"));
    value->ensurePolished();
    EXPECT_LE(value->fontMetrics().horizontalAdvance(QStringLiteral("19000")), TextRoom(value));
}

// Every message of the message box fits its wrapped label.
TEST(SkinTexts, MessagesFitTheMessageBox) {
    UseSkin(true);
    const auto form = LoadForm(QStringLiteral("msg.xml"));
    ASSERT_NE(form, nullptr);
    auto* label = form->findChild<QLabel*>(QStringLiteral("label_string"));
    ASSERT_NE(label, nullptr);
    label->ensurePolished();
    const char* keys[] = {"no_connect_device_text",   "update_fw_text",
                          "reset_profile_text",       "delete_profile_text",
                          "one_left_click_text",      "delete_macro_text",
                          "delete_macro_dir_text",    "delete_gun_text",
                          "delete_gun_dir_text",      "no_name_text",
                          "same_macro_dir_text",      "same_macro_text",
                          "import_profile_fail_text", "export_profile_fail_text",
                          "macro_too_long_text"};
    const QRect room = label->contentsRect();
    for (const char* key : keys) {
        const QString text = Language::global().text(QLatin1String(key));
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                               Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), room.height()) << key;
        EXPECT_LE(needed.width(), room.width()) << key;
    }
}

// The lock picture is drawn at a fixed place in a row: the list must be wide enough to show it,
// even with its scroll bar.
TEST(SkinLists, LeaveRoomForTheLockPicture) {
    UseSkin(true);
    struct Case {
        const char* layout;
        const char* list;
        int right; // right edge of the picture in the row
    };
    const Case cases[] = {{"main.xml", "macro_list", 280},
                          {"main.xml", "gun_list", 280},
                          {"selectmacro.xml", "macro_list", 190},
                          {"selectgun.xml", "gun_list", 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto form = LoadForm(QLatin1String(c.layout));
        ASSERT_NE(form, nullptr);
        auto* list = form->findChild<QListWidget*>(QLatin1String(c.list));
        ASSERT_NE(list, nullptr);
        // Its page is the one shown.
        for (QWidget* child = list; child->parentWidget(); child = child->parentWidget()) {
            if (auto* tabs = qobject_cast<QStackedWidget*>(child->parentWidget()))
                tabs->setCurrentWidget(child);
        }
        for (int i = 0; i < 40; ++i) // enough rows for the scroll bar
            list->addItem(QStringLiteral("row %1").arg(i));
        form->show();
        QCoreApplication::processEvents();
        const int bar =
            list->verticalScrollBar()->isVisible() ? 0 : list->verticalScrollBar()->width();
        EXPECT_GE(list->viewport()->width() - bar, c.right);
        form->hide();
    }
}

} // namespace
} // namespace clicksmith::test
