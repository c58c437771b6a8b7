#include "ui_test_support.h"

#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace clicksmith::test {
namespace {

using FileDialogsTest = UiTest;

TEST_F(FileDialogsTest, QtDialogsAreSetUpAsTheRequestSays) {
    const QString folder = QDir::tempPath();
    FileRequest save{FileRequest::Mode::Save,
                     nullptr,
                     "Export",
                     "Profiles (*.pbin);;All (*)",
                     "pbin",
                     folder,
                     "mine.pbin"};
    QFileDialog dialog;
    QtFileDialogs::configure(dialog, save);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.defaultSuffix(), "pbin");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Profiles (*.pbin)", "All (*)"}));
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(dialog.windowTitle(), "Export");

    FileRequest open{
        FileRequest::Mode::Open, nullptr, "Import", "Macros (*.mbin *.mbins)", {}, {}, {}};
    QFileDialog openDialog;
    QtFileDialogs::configure(openDialog, open);
    EXPECT_EQ(openDialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(openDialog.nameFilters(), (QStringList{"Macros (*.mbin *.mbins)"}));
}

TEST_F(FileDialogsTest, TheScriptAnswersInOrderAndKeepsTheRequests) {
    ModalScript::answerNextFile("/tmp/a.pbin");
    ModalScript::answerNextFile("");
    FileDialogs& dialogs = FileDialogs::current();
    ASSERT_NE(dynamic_cast<FakeFileDialogs*>(&dialogs), nullptr);
    EXPECT_EQ(dialogs.choose({FileRequest::Mode::Save, nullptr, "one", {}, "pbin", {}, {}}),
              "/tmp/a.pbin");
    EXPECT_EQ(dialogs.choose({FileRequest::Mode::Open, nullptr, "two", {}, {}, {}, {}}), "");
    EXPECT_EQ(dialogs.choose({FileRequest::Mode::Open, nullptr, "three", {}, {}, {}, {}}), "");
    const auto& requests = ModalScript::fileDialogs()->requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].defaultSuffix, "pbin");
    EXPECT_EQ(requests[2].title, "three");

    ModalScript::disable();
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(&FileDialogs::current()), nullptr);
    ModalScript::enable();
    EXPECT_TRUE(ModalScript::fileDialogs()->requests().isEmpty());
}

} // namespace
} // namespace clicksmith::test
