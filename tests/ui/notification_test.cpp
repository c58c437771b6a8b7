/*
 * Checks how the controls of a skinned window report notifications: the type, sender name and
 * wParam that arrive, their order, and which receiver gets them. The fixture builds one TestWindow
 * and registers two recording pumps as the virtual windows for the TestPage and OtherPage
 * containers. Each test compares the list a pump or the window received against an exact expected
 * list. Tests call clear() before acting, so that only the reports caused by the action are
 * compared. Where real focus, keyboard or mouse input is needed, they call showActive() first.
 */
#include "ui_test_support.h"

#include "platform/ui/color_palette.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace clicksmith::test {
namespace {

class NotificationTest : public UiTest {
protected:
    // Both pumps are registered before create() is called. If the build fails, the fixture stops
    // with the window's errorString() as the message.
    void SetUp() override {
        UiTest::SetUp();
        window.addVirtualWindow(QStringLiteral("TestPage"), &page);
        window.addVirtualWindow(QStringLiteral("OtherPage"), &other);
        ASSERT_TRUE(window.create()) << window.errorString().toStdString();
    }

    // Everything that arrived anywhere since the last call, in order of arrival per receiver.
    void clear() {
        page.received.clear();
        other.received.clear();
        window.received.clear();
    }

    // Tests that send real key, focus or mouse input call this first. qWaitForWindowActive spins
    // the event loop until the window system reports the window as active, and fails if that never
    // happens.
    void showActive() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Members are destroyed in reverse order, so both pumps are gone before window is. The
    // NotificationTeardown test covers the same order with heap objects.
    TestWindow window;
    RecordingPump page;
    RecordingPump other;
};

// One row of the table test: a label printed on failure, an action run against the window, and the
// exact list the TestPage pump must hold afterwards.
struct ControlCase {
    const char* what;
    std::function<void(SkinWindow&)> act;
    QList<Got> expected; // at the TestPage pump, exactly and in order
};

// All cases share one window and run in table order, so each case starts from what the previous
// one left. For example, opt_1 is already checked when it is clicked again. Every case also
// expects nothing at the window itself, because every control touched lies inside TestPage.
TEST_F(NotificationTest, EveryControlReportsItsTypeSenderAndWParam) {
    const QList<ControlCase> cases = {
        {"button click",
         [](SkinWindow& w) { w.find<QPushButton>("page_btn")->click(); },
         {{"click", "page_btn", 0}}},
        {"option chosen by the user",
         [](SkinWindow& w) { w.find<QRadioButton>("opt_2")->click(); },
         {{"selectchanged", "opt_2", 1}}},
        {"option set from code, the other one unchecked silently",
         [](SkinWindow& w) { w.find<QRadioButton>("opt_1")->setChecked(true); },
         {{"selectchanged", "opt_1", 1}}},
        {"option clicked again while selected",
         [](SkinWindow& w) { w.find<QRadioButton>("opt_1")->click(); },
         {}},
        {"check box checked then unchecked",
         [](SkinWindow& w) {
             // Two user clicks give two checkclick reports whose wParam is the new check state, 1
             // and then 0.
             w.find<QCheckBox>("page_check")->click();
             w.find<QCheckBox>("page_check")->click();
         },
         {{"checkclick", "page_check", 1}, {"checkclick", "page_check", 0}}},
        {"check box set from code",
         [](SkinWindow& w) { w.find<QCheckBox>("page_check")->setChecked(true); },
         {}},
        {"checkable push button is a check box",
         [](SkinWindow& w) { w.find<QPushButton>("page_record")->click(); },
         {{"checkclick", "page_record", 1}}},
        {"combo selection",
         [](SkinWindow& w) { w.find<QComboBox>("page_combo")->setCurrentIndex(2); },
         {{"itemselect", "page_combo", 2}}},
        {"combo emptied reports no row",
         [](SkinWindow& w) { w.find<QComboBox>("page_combo")->clear(); },
         {}},
        {"list selection then cleared",
         [](SkinWindow& w) {
             // setCurrentRow(1) reports row 1. The clear() that follows leaves no current row and,
             // like the emptied combo, reports nothing.
             auto* list = w.find<QListWidget>("page_list");
             list->setCurrentRow(1);
             list->clear();
         },
         {{"itemselect", "page_list", 1}}},
        {"slider set from code",
         [](SkinWindow& w) { w.find<QSlider>("page_slider")->setValue(40); },
         {{"valuechanged", "page_slider", 40}}},
        {"slider dragged and released: moves while dragging, one value at the end",
         [](SkinWindow& w) {
             // While the slider is held down, each position change is reported as movevaluechanged
             // with the new position, here 10 and then 20. The release then gives a single
             // valuechanged with the final value, 20.
             auto* s = w.find<QSlider>("page_slider");
             s->setSliderDown(true);
             s->setSliderPosition(10);
             s->setSliderPosition(20);
             s->setSliderDown(false);
         },
         {{"movevaluechanged", "page_slider", 10},
          {"movevaluechanged", "page_slider", 20},
          {"valuechanged", "page_slider", 20}}},
        {"slider without tracking reports its value once after the release",
         [](SkinWindow& w) {
             auto* s = w.find<QSlider>("page_slider");
             // Without tracking, the value follows the position only on release, yet the move to
             // 30 is still reported. Tracking is switched back on so that later cases see the
             // default.
             s->setTracking(false);
             s->setSliderDown(true);
             s->setSliderPosition(30);
             s->setSliderDown(false);
             s->setTracking(true);
         },
         {{"movevaluechanged", "page_slider", 30}, {"valuechanged", "page_slider", 30}}},
        {"slider behind a signal blocker",
         [](SkinWindow& w) {
             auto* s = w.find<QSlider>("page_slider");
             // The blocker silences the slider's own signals until it goes out of scope, so
             // setValue(77) must produce no report.
             const QSignalBlocker block(s);
             s->setValue(77);
         },
         {}},
        {"typing reports each edit, setting text from code does not",
         [](SkinWindow& w) {
             auto* e = w.find<QLineEdit>("page_edit");
             // keyClicks types 'a' and then 'b', two edits giving two textchanged reports with
             // wParam 0. The setText call adds none.
             QTest::keyClicks(e, "ab");
             e->setText("code");
         },
         {{"textchanged", "page_edit", 0}, {"textchanged", "page_edit", 0}}},
    };
    // EXPECT rather than ASSERT, so every case runs and each failure carries its label in c.what.
    for (const ControlCase& c : cases) {
        clear();
        c.act(window);
        EXPECT_EQ(page.received, c.expected) << c.what;
        EXPECT_TRUE(window.received.isEmpty()) << c.what;
    }
}

TEST_F(NotificationTest, SliderKeysAndClicksReportTheNewValue) {
    showActive();
    auto* slider = window.find<QSlider>("page_slider");
    // Focus is set before clear(), so any focus report it causes is not counted against the two
    // expected values.
    slider->setFocus();
    clear();
    // One arrow step from the start value is expected to give 1 as the first report's wParam.
    QTest::keyClick(slider, Qt::Key_Right);
    // The click lands two pixels inside the right edge. How far that moves the value depends on
    // the style, so the second report is checked only for its type, for matching value() and for
    // being above 1.
    QTest::mouseClick(slider, Qt::LeftButton, {},
                      QPoint(slider->width() - 2, slider->height() / 2));
    ASSERT_EQ(page.received.size(), 2);
    EXPECT_EQ(page.received[0], (Got{"valuechanged", "page_slider", 1}));
    EXPECT_EQ(page.received[1].type, "valuechanged");
    EXPECT_EQ(page.received[1].wParam, slider->value());
    EXPECT_GT(slider->value(), 1);
}

TEST_F(NotificationTest, PaletteReportsWhileDraggingAndOnRelease) {
    showActive();
    auto* palette = window.find<ColorPalette>("page_palette");
    ASSERT_NE(palette, nullptr);
    // The points are taken from the palette's own rectangles, so they do not depend on the
    // palette's size.
    const QRect field = palette->fieldRect();
    const QRect strip = palette->valueRect();
    const QPoint white(field.right(), field.bottom()); // no saturation, full value
    clear();
    // Press at white reports opaque white, 0xFFFFFFFF. The drag to the field centre reports some
    // other colour, and the release back at white gives colorchangedbuttonup carrying white.
    QTest::mousePress(palette, Qt::LeftButton, {}, white);
    QTest::mouseMove(palette, field.center());
    QTest::mouseRelease(palette, Qt::LeftButton, {}, white);
    ASSERT_EQ(page.received.size(), 3);
    EXPECT_EQ(page.received[0], (Got{"colorchanged", "page_palette", 0xFFFFFFFF}));
    EXPECT_EQ(page.received[1].type, "colorchanged");
    EXPECT_NE(page.received[1].wParam, 0xFFFFFFFF);
    EXPECT_EQ(page.received[2], (Got{"colorchangedbuttonup", "page_palette", 0xFFFFFFFF}));

    // The value strip: its bottom is black whatever the hue.
    clear();
    // Press and release at the same point give exactly one colorchanged and one
    // colorchangedbuttonup. color() keeps the value afterwards.
    QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom()));
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(strip.center().x(), strip.bottom()));
    EXPECT_EQ(page.received, (QList<Got>{{"colorchanged", "page_palette", 0xFF000000},
                                         {"colorchangedbuttonup", "page_palette", 0xFF000000}}));
    EXPECT_EQ(palette->color(), 0xFF000000u);
}

TEST_F(NotificationTest, FocusAndHoverAreReportedForEditsAndButtons) {
    showActive();
    auto* pageEdit = window.find<QLineEdit>("page_edit");
    auto* mainEdit = window.find<QLineEdit>("main_edit");
    clear();
    // Moving focus with TabFocusReason makes page_edit report setfocus and then killfocus to its
    // page. main_edit lies outside any page, so its setfocus goes to the window itself.
    pageEdit->setFocus(Qt::TabFocusReason);
    mainEdit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page.received,
              (QList<Got>{{"setfocus", "page_edit", 0}, {"killfocus", "page_edit", 0}}));
    EXPECT_EQ(window.received, (QList<Got>{{"setfocus", "main_edit", 0}}));

    // A context menu borrowing the focus does not end the typing.
    clear();
    // The event is sent straight to the edit instead of opening a real menu. The window's list
    // must stay empty, meaning no killfocus was reported.
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(mainEdit, &out);
    EXPECT_TRUE(window.received.isEmpty());

    auto* button = window.find<QPushButton>("page_btn");
    // Enter and leave are sent directly, with no real pointer movement. The button reports
    // mouseenter and then mouseleave to its page.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &enter);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(page.received,
              (QList<Got>{{"mouseenter", "page_btn", 0}, {"mouseleave", "page_btn", 0}}));
}

TEST(NotificationTeardown, AClosingWindowReportsNothingToPagesThatAreGone) {
    // Pages are members of the window classes and die first; the focus moves while the window
    // closes.
    UiTest::App();
    auto* window = new TestWindow;
    auto* page = new RecordingPump;
    window->addVirtualWindow(QStringLiteral("TestPage"), page);
    ASSERT_TRUE(window->create());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->find<QLineEdit>("page_edit")->setFocus();
    // Confirms the page was bound and received the setfocus before it is deleted.
    ASSERT_FALSE(page->received.isEmpty());
    // There is no check after the deletes: the test passes if deleting the window after its page
    // completes without reaching the deleted pump.
    delete page;
    delete window;
}

TEST_F(NotificationTest, ClickingAButtonEndsTypingBeforeTheClick) {
    // A typed value is committed on killfocus; it must not be lost when the user clicks a
    // button that would not take the focus by itself (tool buttons do not, by default).
    showActive();
    auto* edit = window.find<QLineEdit>("page_edit");
    auto* tool = window.find<QToolButton>("main_btn");
    // MouseFocusReason and a typed '7' leave the edit as if a user had clicked into it and typed.
    // clear() then drops those reports.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, "7");
    clear();
    // The window's own click is copied into the page list, so one list shows whether the page's
    // killfocus came before the window's click.
    window.onNotify = [&](TestWindow&, const Notification& n) {
        if (n.is(ntype::kClick))
            page.received.append({"(click seen by the window)", n.senderName, 0});
    };
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(page.received, (QList<Got>{{"killfocus", "page_edit", 0},
                                         {"(click seen by the window)", "main_btn", 0}}));
}

TEST_F(NotificationTest, VirtualWindowsReceiveOnlyTheirOwnControls) {
    clear();
    // Each click reaches only the pump of the container that holds the button. main_btn lies
    // outside both pages and reaches the window.
    window.find<QPushButton>("page_btn")->click();
    window.find<QPushButton>("other_btn")->click();
    window.find<QToolButton>("main_btn")->click();
    EXPECT_EQ(page.received, (QList<Got>{{"click", "page_btn", 0}}));
    EXPECT_EQ(other.received, (QList<Got>{{"click", "other_btn", 0}}));
    EXPECT_EQ(window.received, (QList<Got>{{"click", "main_btn", 0}}));

    // A control nested deeper inside the container still belongs to its page.
    clear();
    QTest::keyClicks(window.find<QLineEdit>("page_edit"), "x");
    EXPECT_EQ(page.received, (QList<Got>{{"textchanged", "page_edit", 0}}));

    clear();
    // After removal, the page's controls still report, but now to the window instead of the
    // removed pump.
    window.removeVirtualWindow(QStringLiteral("TestPage"));
    window.find<QPushButton>("page_btn")->click();
    EXPECT_TRUE(page.received.isEmpty());
    EXPECT_EQ(window.received, (QList<Got>{{"click", "page_btn", 0}}));
}

// Controls created after create() report only once bindControls has run over their container. The
// unnamed button and the one named qt_internal are expected to stay silent.
TEST_F(NotificationTest, ControlsAddedLaterAreBoundOnceOnRequest) {
    auto* container = window.find<QWidget>("TestPage");
    auto* late = new QPushButton(container);
    late->setObjectName(QStringLiteral("late_btn"));
    auto* unnamed = new QPushButton(container);
    auto* internal = new QPushButton(container);
    internal->setObjectName(QStringLiteral("qt_internal"));
    // Options by way of an exclusive group rather than auto-exclusivity.
    QButtonGroup group;
    // Checkable tool buttons in an exclusive QButtonGroup report selectchanged just like
    // auto-exclusive radio options.
    for (const char* name : {"tab_1", "tab_2"}) {
        auto* tab = new QToolButton(container);
        tab->setObjectName(QString::fromLatin1(name));
        tab->setCheckable(true);
        group.addButton(tab);
    }
    window.bindControls(container);
    window.bindControls(container); // binding again must not double the notifications
    clear();
    // Clicking tab_2 and then tab_1 gives one selectchanged for each. The group unchecking tab_2
    // is not reported, and nothing reaches the window.
    late->click();
    unnamed->click();
    internal->click();
    window.find<QToolButton>("tab_2")->click();
    window.find<QToolButton>("tab_1")->click();
    EXPECT_EQ(page.received, (QList<Got>{{"click", "late_btn", 0},
                                         {"selectchanged", "tab_2", 1},
                                         {"selectchanged", "tab_1", 1}}));
    EXPECT_TRUE(window.received.isEmpty());
}

TEST_F(NotificationTest, TimersReportTheirIdFromTheirControlUntilKilled) {
    auto* list = window.find<QListWidget>("page_list");
    clear();
    // setTimer(control, id, ms) sends timer reports with the id as wParam and the control as
    // sender. A null control makes the window itself the sender, named TestWnd.
    window.setTimer(list, 3, 5);
    window.setTimer(list, 3, 5); // restarting keeps one timer
    window.setTimer(nullptr, 52, 5);
    // The wait needs two ticks at the page and one at the window, so the repeat of the list timer
    // is seen too.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.received.size() >= 2 && !window.received.isEmpty(); }));
    window.killTimer(list, 3);
    window.killTimer(nullptr, 52);
    EXPECT_EQ(page.received.first(), (Got{"timer", "page_list", 3}));
    EXPECT_EQ(window.received.first(), (Got{"timer", "TestWnd", 52}));

    clear();
    // 30 ms spans six periods of 5 ms. No tick arriving in that time shows that both timers
    // stopped.
    QTest::qWait(30);
    EXPECT_TRUE(page.received.isEmpty());
    EXPECT_TRUE(window.received.isEmpty());

    // A timer ends with its control.
    window.setTimer(list, 4, 5);
    // Deleting the control that owns a live timer stops it, so nothing may arrive from the deleted
    // list.
    delete list;
    QTest::qWait(30);
    EXPECT_TRUE(page.received.isEmpty());
}

} // namespace
} // namespace clicksmith::test
