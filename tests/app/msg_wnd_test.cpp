// The message box: its results, its texts, and the cover over its owner.

#include "shell_test_support.h"

#include "app/msg_wnd.h"
#include "app/shell_names.h"
#include "platform/ui/language.h"

#include <QLabel>
#include <QTest>

namespace clicksmith::test {
namespace {

class MessageBox : public ShellTest {};

// The table pairs each way of ending the box with what Ask returns. Only the OK button gives 1;
// Cancel, the exit button and a close of the window itself all give 0.
TEST_F(MessageBox, OkGivesOneCancelAndCloseGiveZero) {
    struct Case {
        ModalAnswer answer;
        int result;
    };
    const Case cases[] = {
        {{.click = names::kOkBtn}, 1},
        {{.click = names::kCancelBtn}, 0},
        {{.click = names::kExitBtn}, 0},
        {{.run =
              [](SkinWindow& box) {
                  // The qualified call runs QWidget's close without virtual dispatch, so the box
                  // ends without any of its buttons being clicked, and Ask must still report 0.
                  box.QWidget::close();
              }},
         0},
    };
    for (const Case& c : cases) {
        // answerNext queues a script for the next box that shows, so it has to be queued before
        // Ask opens that box.
        ModalScript::answerNext(c.answer);
        // A null owner means there is no owner window for the box to cover.
        EXPECT_EQ(CMsgWnd::Ask(nullptr, "warning_title_text", "delete_profile_text"), c.result);
    }
}

TEST_F(MessageBox, ShowsTheTextsOfItsKeysAndCoversItsOwner) {
    // Start builds the main window that owns the box and holds the cover widget named
    // kDisableWindowVer.
    CMainWnd& owner = Start();
    QString title, text;
    // The cover is read inside the script, while the box is open, because once Ask returns it is
    // hidden again.
    bool covered = false;
    ModalScript::answerNext(
        {.run =
             [&](SkinWindow& box) {
                 title = box.findChild<QLabel*>(names::kLabelTitle)->text();
                 text = box.findChild<QLabel*>(names::kLabelString)->text();
                 covered = owner.findChild<QWidget*>(names::kDisableWindowVer)->isVisible();
             },
         .click = names::kOkBtn});
    // The owner is shown first because in Qt a child of a hidden window never reports isVisible as
    // true. Without this, covered could not become true.
    owner.show();
    EXPECT_EQ(CMsgWnd::Ask(&owner, "warning_title_text", "reset_profile_text"), 1);
    // Ask receives text keys, not texts, so each label must hold what Language looks up for its
    // key.
    EXPECT_EQ(title, Language::global().text("warning_title_text"));
    EXPECT_EQ(text, Language::global().text("reset_profile_text"));
    EXPECT_TRUE(covered);
    // Once the box is gone, the cover over the owner is hidden again.
    EXPECT_FALSE(owner.findChild<QWidget*>(names::kDisableWindowVer)->isVisible());

    ModalScript::answerNext(
        {.run =
             [&](SkinWindow& box) { text = box.findChild<QLabel*>(names::kLabelString)->text(); },
         .click = names::kCancelBtn});
    // An empty text key leaves the body label empty, and Cancel still gives 0.
    EXPECT_EQ(CMsgWnd::Ask(&owner, "warning_title_text", ""), 0);
    EXPECT_EQ(text, "");
}

TEST_F(MessageBox, EscapeCancelsReturnConfirmsAndANoticeHasOneButton) {
    // Each case gives a text key, the key pressed in the box, the result Ask must return, and
    // whether Cancel shows. In the last two cases there is one button, and Escape still gives 0.
    struct Case {
        const char* textKey;
        Qt::Key key;
        int result;
        bool cancelShown;
    };
    const Case cases[] = {
        {"delete_profile_text", Qt::Key_Escape, 0, true},
        {"delete_profile_text", Qt::Key_Return, 1, true},
        {"no_connect_device_text", Qt::Key_Return, 1, false},
        {"no_name_text", Qt::Key_Escape, 0, false},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the text key and the key pressed, so one case can be told
        // from the others.
        SCOPED_TRACE(std::string(c.textKey) + (c.key == Qt::Key_Escape ? " escape" : " return"));
        QString focused;
        bool cancelShown = false;
        ModalScript::answerNext(
            {.run =
                 [&](SkinWindow& box) {
                     // Focus is read before the key click, and every case expects the OK button to
                     // hold it, so Return lands on OK.
                     focused = box.focusWidget()->objectName();
                     cancelShown = box.findChild<QWidget*>(names::kCancelBtn)->isVisible();
                     QTest::keyClick(box.focusWidget(), c.key);
                 },
             .result = 7});
        EXPECT_EQ(CMsgWnd::Ask(nullptr, "warning_title_text", c.textKey), c.result);
        EXPECT_EQ(focused, names::kOkBtn);
        EXPECT_EQ(cancelShown, c.cancelShown);
    }
    ModalScript::answerNext({.run =
                                 [&](SkinWindow& box) {
                                     EXPECT_FALSE(
                                         box.findChild<QWidget*>(names::kCancelBtn)->isVisible());
                                 },
                             .click = names::kOkBtn});
    // Tell is used with a key that Ask shows elsewhere. The script above expects no Cancel button,
    // and Tell's return value is not checked.
    CMsgWnd::Tell(nullptr, "warning_title_text", "reset_profile_text"); // a notice whatever the key
}

// A long path must be read whole to find the file: it wraps after its folders, and the box
// grows so that no line is cut and the buttons stay below the text.
TEST_F(MessageBox, ALongPathWrapsWholeAndTheBoxGrowsToHoldIt) {
    // The path is long enough that the label has to wrap it over several lines.
    const QString path = "/home/someone/a/rather/long/folder/name/for/the/settings/of/this/user/"
                         "Data/profile.bin";
    QString shown;
    bool fits = false, buttonsBelow = false;
    ModalScript::answerNext({.run =
                                 [&](SkinWindow& box) {
                                     auto* text = box.findChild<QLabel*>(names::kLabelString);
                                     // Every U+200B is removed from the shown text before it is
                                     // searched, so the whole path can be found as one string.
                                     shown = text->text().remove(QChar(0x200B));
                                     // heightForWidth gives the height the wrapped text needs at
                                     // the label's current width. A label at least that tall shows
                                     // every line without cutting any off.
                                     fits = text->height() >= text->heightForWidth(text->width());
                                     // The row holding the buttons must start at or below the
                                     // label's bottom edge. Otherwise the grown text would overlap
                                     // the buttons.
                                     buttonsBelow = box.findChild<QWidget*>("button_row")->y() >=
                                                    text->geometry().bottom();
                                 },
                             .click = names::kOkBtn});
    // The path and a reason are passed along with the text key. Only the path is checked, and it
    // must appear whole.
    CMsgWnd::Ask(nullptr, "warning_title_text", "settings_file_unreadable_text",
                 {path, "it is not a regular file"});
    // On failure the shown text is printed, so a broken wrap can be seen.
    EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
    EXPECT_TRUE(fits);
    EXPECT_TRUE(buttonsBelow);
}

} // namespace
} // namespace clicksmith::test
