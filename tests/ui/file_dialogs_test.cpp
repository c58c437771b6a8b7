/*
 * Tests the file dialog layer. A FileRequest carries mode, parent, title, filter, default suffix,
 * folder and file name, and QtFileDialogs::configure applies it to a QFileDialog. Under the UiTest
 * fixture, FileDialogs::current() is a FakeFileDialogs driven by ModalScript: it answers queued
 * paths in order and records every request it receives. startFolder supplies the folder a dialog
 * opens in. That is the last folder a chosen file was in, kept in Preferences, or else the
 * documents folder.
 */
#include "ui_test_support.h"

#include "platform/ui/file_dialogs.h"
#include "platform/ui/preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace clicksmith::test {
namespace {

using FileDialogsTest = UiTest;

// Save mode maps to AcceptSave with AnyFile and keeps the overwrite confirmation. The
// ";;"-separated filter string is split into one name filter per part.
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

    // An Open request with empty suffix, folder and file name still gets ExistingFile and its
    // single filter.
    FileRequest open{
        FileRequest::Mode::Open, nullptr, "Import", "Macros (*.mbin *.mbins)", {}, {}, {}};
    QFileDialog openDialog;
    QtFileDialogs::configure(openDialog, open);
    EXPECT_EQ(openDialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(openDialog.nameFilters(), (QStringList{"Macros (*.mbin *.mbins)"}));
}

// Two answers are queued for three calls. The third call, with nothing queued, returns empty just
// like the explicitly empty second answer. All three requests are recorded regardless of what was
// returned.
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

    // disable switches current() to the real Qt dialogs. enable installs a fresh fake whose
    // request list starts empty.
    ModalScript::disable();
    EXPECT_NE(dynamic_cast<QtFileDialogs*>(&FileDialogs::current()), nullptr);
    ModalScript::enable();
    EXPECT_TRUE(ModalScript::fileDialogs()->requests().isEmpty());
}

TEST_F(FileDialogsTest, ADialogStartsInTheLastFolderUsedElseInTheDocumentsFolder) {
    QTemporaryDir home;
    qputenv("XDG_DOCUMENTS_DIR", QByteArray()); // the documents folder as the platform says
    // Preferences reads from a fresh file in the temporary folder, so no last folder is stored yet
    // and startFolder falls back to documents.
    Preferences::global().setFile(home.filePath("preferences.ini"));
    const QString documents = FileDialogs::startFolder();
    EXPECT_FALSE(documents.isEmpty());

    QDir(home.path()).mkpath("exchange");
    const QString exchange = home.filePath("exchange");
    // Three answers cover the three calls below: a file in exchange, which moves the start folder,
    // followed by two cancels.
    ModalScript::answerNextFile(exchange + "/mine.pbin");
    ModalScript::answerNextFile("");
    ModalScript::answerNextFile("");
    FileDialogs& dialogs = FileDialogs::current();
    EXPECT_EQ(dialogs.choose({FileRequest::Mode::Save, nullptr, "first", {}, {}, {}, {}}),
              exchange + "/mine.pbin");
    dialogs.choose({FileRequest::Mode::Open, nullptr, "second", {}, {}, {}, {}}); // cancelled
    dialogs.choose({FileRequest::Mode::Open, nullptr, "own", {}, {}, "/tmp", {}});
    const auto& requests = ModalScript::fileDialogs()->requests();
    ASSERT_EQ(requests.size(), 3);
    // The first request gives no folder, so it receives the documents folder. The second receives
    // the parent folder of the file chosen first.
    EXPECT_EQ(requests[0].folder, documents);
    EXPECT_EQ(requests[1].folder, exchange); // a cancel does not move it
    EXPECT_EQ(requests[2].folder, "/tmp");   // a caller's own folder wins

    // Kept in the settings for the next start; a folder gone since falls back again.
    Preferences::global().setFile(home.filePath("preferences.ini"));
    // Reloading the same preferences file reads exchange back, so the folder was written to the
    // file, not just held in memory.
    EXPECT_EQ(FileDialogs::startFolder(), exchange);
    QDir(exchange).removeRecursively();
    EXPECT_EQ(FileDialogs::startFolder(), documents);
    // Detaches Preferences from the file in home before home is removed at the end of the scope.
    Preferences::global().setFile({});
}

} // namespace
} // namespace clicksmith::test
