// The message box: its results, its texts, and the cover over its owner.

#include "shell_test_support.h"

#include "app/msg_wnd.h"
#include "app/shell_names.h"
#include "platform/ui/language.h"

#include <QLabel>

namespace clicksmith::test {
namespace {

class MessageBox : public ShellTest {};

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
                  box.QWidget::close();
              }},
         0},
    };
    for (const Case& c : cases) {
        ModalScript::answerNext(c.answer);
        EXPECT_EQ(CMsgWnd::Ask(nullptr, "warning_title_text", "delete_profile_text"), c.result);
    }
}

TEST_F(MessageBox, ShowsTheTextsOfItsKeysAndCoversItsOwner) {
    CMainWnd& owner = Start();
    QString title, text;
    bool covered = false;
    ModalScript::answerNext(
        {.run =
             [&](SkinWindow& box) {
                 title = box.findChild<QLabel*>(names::kLabelTitle)->text();
                 text = box.findChild<QLabel*>(names::kLabelString)->text();
                 covered = owner.findChild<QWidget*>(names::kDisableWindowVer)->isVisible();
             },
         .click = names::kOkBtn});
    owner.show();
    EXPECT_EQ(CMsgWnd::Ask(&owner, "warning_title_text", "reset_profile_text"), 1);
    EXPECT_EQ(title, Language::global().text("warning_title_text"));
    EXPECT_EQ(text, Language::global().text("reset_profile_text"));
    EXPECT_TRUE(covered);
    EXPECT_FALSE(owner.findChild<QWidget*>(names::kDisableWindowVer)->isVisible());

    ModalScript::answerNext(
        {.run =
             [&](SkinWindow& box) { text = box.findChild<QLabel*>(names::kLabelString)->text(); },
         .click = names::kCancelBtn});
    EXPECT_EQ(CMsgWnd::Ask(&owner, "warning_title_text", ""), 0);
    EXPECT_EQ(text, "");
}

} // namespace
} // namespace clicksmith::test
