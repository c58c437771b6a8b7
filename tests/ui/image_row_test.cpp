/*
 * Tests image strings and list rows built from skin files. ImageString::parse reads "res='path'
 * dest='left,top,right,bottom'", or a bare path, into a path and an optional rectangle.
 * setBackgroundImage draws such an image on a widget beneath its text. addTextRow and addLayoutRow
 * add QListWidget rows, and rowWidget returns the widget set on a row, if any. Clicking inside a
 * layout row selects it and notifies the window. ColorPalette's colour is checked for opaque
 * storage and silent setting.
 */
#include "ui_test_support.h"

#include "platform/ui/color_palette.h"
#include "platform/ui/image_string.h"
#include "platform/ui/list_row.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace clicksmith::test {
namespace {

using ImageRowTest = UiTest;

// dest lists left, top, right and bottom, while the expected QRect holds width and height.
// '250,0,280,30' becomes QRect(250,0,30,30), and '5,6,35,24' becomes QRect(5,6,30,18). Double
// quotes, surrounding spaces, either attribute order and spaces inside a quoted path are accepted.
// With no dest the rectangle is nullopt.
TEST(ImageString, ParsesTheFormsTheSkinUses) {
    struct Case {
        const char* text;
        ImageString expected;
    };
    const QList<Case> cases = {
        {"res='skins/lock.png' dest='250,0,280,30'", {"skins/lock.png", QRect(250, 0, 30, 30)}},
        {"res='skins/mouse.png' dest='2,2,28,28'", {"skins/mouse.png", QRect(2, 2, 26, 26)}},
        {"  dest=\"5, 6, 35, 24\"   res=\"skins/k.png\" ", {"skins/k.png", QRect(5, 6, 30, 18)}},
        {"res='skins/with space.png'", {"skins/with space.png", std::nullopt}},
        {"skins/bare.png", {"skins/bare.png", std::nullopt}},
    };
    for (const Case& c : cases) {
        const auto parsed = ImageString::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

// Every string must both fail and fill error, so a refusal always comes with a reason.
TEST(ImageString, RejectsMalformedStringsWithAReason) {
    for (const char* text : {
             "", "   ",
             "res='skins/lock.png",                   // no closing quote
             "res=skins/lock.png",                    // not quoted
             "res='a.png'dest='0,0,1,1'",             // no space between attributes
             "dest='0,0,10,10'",                      // no res
             "res=''",                                // empty res
             "res='a.png' res='b.png'",               // twice
             "res='a.png' dest='1,2,3'",              // three numbers
             "res='a.png' dest='1,2,3,4,5'",          // five
             "res='a.png' dest='10,0,5,30'",          // right before left
             "res='a.png' dest='0,0,10,x'",           // not a number
             "res='a.png' dest='-1,0,10,10'",         // negative
             "res='a.png' dest='0,0,99999999999,10'", // out of range
             "res='a.png' fade='100'",                // unknown attribute
             "res='a.png' dest",                      // key without a value
             "skins/'odd.png",                        // stray quote in a bare path
         }) {
        QString error;
        EXPECT_FALSE(ImageString::parse(QString::fromLatin1(text), &error).has_value()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// Renders the widget to an image and reads the colour at one point.
QColor pixel(QWidget* w, QPoint at) {
    return w->grab().toImage().pixelColor(at);
}

// dest '10,5,20,15' is a 10×10 square at (10,5). Point (15,10) lies inside it, while (25,10) lies
// to its right and (5,10) to its left.
TEST_F(ImageRowTest, BackgroundImagesAreDrawnAtTheirDestinationBelowTheText) {
    QLabel label;
    label.resize(60, 30);
    ASSERT_TRUE(setBackgroundImage(&label, "res='skins/red.png' dest='10,5,20,15'"));
    EXPECT_EQ(pixel(&label, {15, 10}), QColor(Qt::red));
    EXPECT_NE(pixel(&label, {25, 10}), QColor(Qt::red));
    EXPECT_NE(pixel(&label, {5, 10}), QColor(Qt::red));

    // Setting a second image replaces the first, checked at the old square's centre.
    ASSERT_TRUE(setBackgroundImage(&label, "res='skins/blue.svg' dest='30,0,40,10'"));
    EXPECT_EQ(pixel(&label, {35, 5}), QColor(Qt::blue));
    EXPECT_NE(pixel(&label, {15, 10}), QColor(Qt::red)); // replaced, not added

    // A malformed string changes nothing; an empty one removes the image.
    EXPECT_FALSE(setBackgroundImage(&label, "res='skins/red.png' dest='1,2'"));
    // After the refused string the previous blue image is still drawn.
    EXPECT_EQ(pixel(&label, {35, 5}), QColor(Qt::blue));
    EXPECT_TRUE(setBackgroundImage(&label, ""));
    EXPECT_NE(pixel(&label, {35, 5}), QColor(Qt::blue));

    // A picture the skin lacks draws nothing, without failing.
    EXPECT_TRUE(setBackgroundImage(&label, "res='skins/none.png'"));
}

// The fifth argument of addTextRow is the insert position, so "inserted" goes to row 0 and
// "locked" moves to row 2. Only a row with a valid image gets a holder widget. The plain row, the
// row with the unparsable dest and the out-of-range index 9 all give null.
TEST_F(ImageRowTest, TextRowsCarryTheirHeightAndImage) {
    QListWidget list;
    list.resize(300, 200);
    addTextRow(&list, "first", 30);
    addTextRow(&list, "locked", 30, "res='skins/red.png' dest='250,0,280,30'");
    addTextRow(&list, "inserted", 24, {}, 0);
    addTextRow(&list, "bad image", 30, "res='skins/red.png' dest='oops'");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), "inserted");
    EXPECT_EQ(list.item(0)->sizeHint().height(), 24);
    EXPECT_EQ(list.item(2)->text(), "locked");
    EXPECT_EQ(rowWidget(&list, 1), nullptr);
    QWidget* holder = rowWidget(&list, 2);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->testAttribute(Qt::WA_TransparentForMouseEvents)); // clicks reach the list
    EXPECT_EQ(rowWidget(&list, 3), nullptr);
    EXPECT_EQ(rowWidget(&list, 9), nullptr);
}

// Rows come from item.xml at 30 pixels high. Each row's "delay" label is set to 0, 10 or 20 so
// that rows can be told apart. A missing layout file returns null, names the file in error and
// adds no row, so the count stays 3.
TEST_F(ImageRowTest, LayoutRowsAreBuiltFromTheItemLayoutAndSelectOnClick) {
    TestWindow w;
    ASSERT_TRUE(w.create());
    auto* list = w.find<QListWidget>("page_list");
    list->clear();
    for (int i = 0; i < 3; ++i) {
        QWidget* row = addLayoutRow(list, "item.xml", 30);
        ASSERT_NE(row, nullptr);
        row->findChild<QLabel*>("delay")->setText(QString::number(i * 10));
    }
    QString error;
    EXPECT_EQ(addLayoutRow(list, "no_such_item.xml", 30, &error), nullptr);
    EXPECT_TRUE(error.contains("no_such_item.xml"));
    ASSERT_EQ(list->count(), 3);

    QWidget* second = rowWidget(list, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->height(), 30);
    EXPECT_EQ(second->findChild<QLabel*>("delay")->text(), "10");
    EXPECT_EQ(second->findChild<QLabel*>("action")->text(), "Down"); // its text key

    // The window must be exposed before a synthetic mouse click is delivered. received is cleared
    // so that only the notifications caused by the click are checked. A click on a child label of
    // row 1 selects that row and sends itemselect from page_list with index 1.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.received.clear();
    auto* label = second->findChild<QLabel*>("key");
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(w.received.contains(Got{"itemselect", "page_list", 1}));
}

// A plain TEST without the fixture, so UiTest::App() is called first. Opaque colours read back
// unchanged. A zero alpha is stored as full alpha: 0x00FF0000 reads back as 0xFFFF0000. Neither
// change signal fires on setColor.
TEST(ColorPaletteColor, IsOpaqueRgbAndSettingItDoesNotNotify) {
    UiTest::App();
    ColorPalette palette;
    int notified = 0;
    QObject::connect(&palette, &ColorPalette::colorChanged, [&] { ++notified; });
    QObject::connect(&palette, &ColorPalette::colorChangedButtonUp, [&] { ++notified; });
    for (QRgb c : {0xFF123456u, 0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u}) {
        palette.setColor(c);
        EXPECT_EQ(palette.color(), c);
    }
    palette.setColor(0x00FF0000u); // alpha is ignored
    EXPECT_EQ(palette.color(), 0xFFFF0000u);
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace clicksmith::test
