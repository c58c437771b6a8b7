// The gun page in a window of the built main.xml, on the offscreen platform: what the user does
// with folders, guns and bullets, and what reaches gun.bin, the buttons and the exchange files.

#include "config/assignments.h"
#include "config/key_tables.h"
#include "config/profile_defaults.h"
#include "gun/gun_library.h"
#include "gun/ui/aim_path_view.h"
#include "gun/ui/bullet_table.h"
#include "gun/ui/gun_page.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"
#include "tests/support/gui_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace clicksmith {
namespace {

// Returns an empty array when the file cannot be opened, so an absent gun.bin reads as size 0,
// just like an empty one.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT inside this void helper ends only the helper, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives the raw in-memory bytes of one record, the form the import tests write into .gbin and
// .gbins exchange files.
QByteArray RecordBytes(const GunRecord& r) {
    return QByteArray(reinterpret_cast<const char*>(&r), int(sizeof r));
}

// Each test gets two profiles set to their defaults, with profile 0 active, and the skin loaded
// from the build's res folder. Dialogs are scripted through ModalScript, so the page under test
// runs unattended.
class GunPageTest : public ::testing::Test, private test::WithApplication {
protected:
    void SetUp() override {
        // Every test needs the skin built into CLICKSMITH_BIN_DIR/res; without main.xml the page
        // cannot be created.
        ASSERT_TRUE(QFile::exists(QStringLiteral(CLICKSMITH_BIN_DIR "/res/main.xml")))
            << "the skin is not built";
        Skin::setFolder(QStringLiteral(CLICKSMITH_BIN_DIR "/res"));
        // After this, dialogs the page opens take their answers from what the tests queue with
        // answerNext and answerNextFile.
        ModalScript::enable();
        for (int i = 0; i < 2; ++i) {
            auto profile = NewZeroedRecord<ProfileRecord>();
            InitProfileDefaults(*profile, 3104);
            state.profiles.push_back(std::move(profile));
        }
        state.active_profile_index = 0;
    }

    // Ends the dialog scripting that SetUp enabled, so no queued answer reaches another test.
    void TearDown() override { test::EndScriptedDialogs(); }

    // The page over the library as the test left it.
    void Open() {
        // The host routes the page's side effects to the fixture. Message texts are collected in
        // messages, and each box returns answer. Button refreshes and profile saves are only
        // counted.
        GunPageHost host;
        host.window = &window;
        host.state = &state;
        host.libraryFile = dir.filePath("gun.bin");
        host.dataFolder = dir.path();
        host.messageBox = [this](const QString&, const QString& text) {
            messages << text;
            return answer;
        };
        host.refreshButtons = [this] {
            ++buttonRefreshes;
        };
        host.saveProfiles = [this] {
            ++profileSaves;
        };
        // The page is registered as a virtual window before the window is created and its section
        // built. Init and LoadLists run only after the window is shown and active, so the page
        // starts on controls that exist and can take focus.
        page = std::make_unique<CGunPage>(std::move(host));
        window.addVirtualWindow(QLatin1String(kGunPageName), page.get());
        ASSERT_TRUE(window.create()) << window.errorString().toStdString();
        ASSERT_TRUE(window.buildSection(QLatin1String(kGunPageName)));
        window.show();
        // Several tests rely on focus moving between real widgets. The name edit in particular
        // acts only when focus leaves it.
        window.activateWindow(); // the focus moves as the user moves it, from here on
        QCoreApplication::processEvents();
        page->Init();
        page->LoadLists();
        ASSERT_NE(table(), nullptr);
    }

    // Looks a control up by object name anywhere under the window; the result is null when no such
    // control exists.
    template <class T = QWidget>
    T* control(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }
    void click(const char* name) {
        auto* b = control<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Queues the answer for the next name dialog: the name goes into edit_name, then ok_btn is
    // clicked.
    void answerName(const QString& name) {
        ModalScript::answerNext({.typed = {{"edit_name", name}}, .click = "ok_btn"});
    }
    void addFolder(const QString& name) {
        answerName(name);
        // Queue first, then click, because the click opens the dialog that consumes the answer.
        click("btn_add_gun_floder");
    }
    void addGun(const QString& name) {
        answerName(name);
        click("btn_add_gun");
    }

    QTableView* view() { return control<QTableView>("bullet_table"); }
    BulletTable* table() { return page->table(); }
    int rows() { return view()->model()->rowCount(); }
    QString cell(int row, BulletField field) { return table()->Text(row, field); }
    // Scrolls the row into view first, so the centre of its step rectangle lies inside the
    // viewport and the click reaches it.
    void step(int row, BulletField field, int direction) {
        view()->scrollTo(view()->model()->index(row, 1));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          table()->StepRect(row, field, direction).center());
    }
    // Types into a value cell as the user does and leaves it with Enter. Returns what the edit
    // showed before Enter.
    QString type(int row, BulletField field, const QString& text) {
        const QModelIndex index = view()->model()->index(row, BulletTable::ColumnOf(field));
        view()->setCurrentIndex(index);
        view()->edit(index);
        auto* edit = qobject_cast<QLineEdit*>(view()->indexWidget(index));
        // When the cell opens no line edit, for instance on a disabled table, "<no edit>" is
        // returned instead of crashing.
        if (!edit)
            return QStringLiteral("<no edit>");
        edit->selectAll();
        QTest::keyClicks(edit, text);
        const QString shown = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
        // The view commits Enter from its queue and deletes the edit later.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    }
    // Reads record index from gun.bin, where record i starts at i × 576. Index 1 needs at least
    // 1152 bytes; a shorter or absent file yields a zeroed record.
    GunRecord storedGun(int index) {
        const QByteArray bytes = ReadFile(dir.filePath("gun.bin"));
        GunRecord r{};
        if (bytes.size() >= (index + 1) * 576)
            std::memcpy(&r, bytes.constData() + index * 576, sizeof r);
        return r;
    }

    // Rifles (0) with AK (1) and M4 (2), Pistols (3) with P1 (4).
    void StockLibrary() {
        GunLibrary& g = state.guns;
        g.push_back(NewGunFolderRecord(u"Rifles"));
        g.push_back(NewGunRecord(u"Rifles", u"AK"));
        g.push_back(NewGunRecord(u"Rifles", u"M4"));
        g.push_back(NewGunFolderRecord(u"Pistols"));
        g.push_back(NewGunRecord(u"Pistols", u"P1"));
        // AK's first bullet starts at x 3, y 5 with a 90 ms delay, so edits show as 3 → 4, 5 → 6
        // or 90 → 91. The aim path's first time is 90 rather than 10.
        g[1]->bullets[0] = {3, 5, {}, 90};
    }

    QTemporaryDir dir;
    ConfigurationState state;
    test::HostWindow window;
    std::unique_ptr<CGunPage> page;
    QStringList messages;
    // Returned by every message box the page shows. 1 confirms, and a test sets 0 to refuse.
    int answer = 1;
    int buttonRefreshes = 0;
    int profileSaves = 0;
};

TEST_F(GunPageTest, NewGunHasThirtyBulletsOfTenMillisecondsSavedAtOnce) {
    Open();
    addFolder("Rifles");
    addGun("AK");
    EXPECT_EQ(control<QLineEdit>("edit_gun_name")->text(), "AK");
    EXPECT_EQ(control<QComboBox>("zidan_combo")->currentText(), "30");
    ASSERT_EQ(rows(), 30);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(cell(row, BulletField::kDelay), "10") << row;
    const QByteArray file = ReadFile(dir.filePath("gun.bin"));
    // Two records: the new folder at 0 and the new gun at 576. Both went to disk without any
    // explicit save.
    ASSERT_EQ(file.size(), 2 * 576);
    // Offset 576 + 200 is the bullet count in the second record's header.
    EXPECT_EQ(uint8_t(file[576 + 200]), 30);
    for (int b = 0; b < 30; ++b)
        EXPECT_EQ(file.mid(576 + 216 + 12 * b, 12), QByteArray::fromHex("00000000000000000000"
                                                                        "0a00"))
            << b;
}

TEST_F(GunPageTest, StepButtonsAndTypedValuesKeepTheirLimits) {
    StockLibrary();
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    ASSERT_EQ(page->selectedGun(), 1);

    // Row 3 starts from a fresh bullet: x goes 0 → 1, then the delay goes 10 → 9, and each step is
    // on disk before the next line.
    step(3, BulletField::kX, +1);
    EXPECT_EQ(cell(3, BulletField::kX), "1");
    EXPECT_EQ(storedGun(1).bullets[3].move_x, 1) << "each step is saved at once";
    step(3, BulletField::kDelay, -1);
    EXPECT_EQ(storedGun(1).bullets[3].delay_ms, 9);

    // Typing 200 is clamped to 127 in the edit itself, before Enter.
    EXPECT_EQ(type(2, BulletField::kX, "200"), "127") << "the limit shows while typing";
    EXPECT_EQ(storedGun(1).bullets[2].move_x, 127);
    // Characters other than digits and the sign are dropped, so "-3x0" becomes −30.
    EXPECT_EQ(type(2, BulletField::kY, "-3x0"), "-30");
    EXPECT_EQ(storedGun(1).bullets[2].move_y, -30);
    type(4, BulletField::kDelay, "5");
    // A typed 5 is turned away and the cell keeps its 10; it is not raised to a limit as 200 was
    // lowered.
    EXPECT_EQ(cell(4, BulletField::kDelay), "10");
    type(4, BulletField::kDelay, "35");
    EXPECT_EQ(storedGun(1).bullets[4].delay_ms, 35);
    type(5, BulletField::kDelay, "2000");
    // 2000 is clamped to 1270, the largest delay the table takes.
    EXPECT_EQ(cell(5, BulletField::kDelay), "1270");
    EXPECT_EQ(storedGun(1).bullets[5].delay_ms, 1270);
    step(2, BulletField::kX, +1);
    // Row 2's x is already 127 from the typed value, and a +1 step leaves it there.
    EXPECT_EQ(cell(2, BulletField::kX), "127") << "a step past 127 would turn the aim around";
}

TEST_F(GunPageTest, HeldStepButtonRepeatsUntilLetGo) {
    StockLibrary();
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    // Pressing without releasing: the press itself steps once (90 → 91), and further steps come
    // while the button stays down.
    const QPoint plus = table()->StepRect(0, BulletField::kDelay, +1).center();
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, plus);
    EXPECT_EQ(cell(0, BulletField::kDelay), "91") << "one step at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(0, BulletField::kDelay).toInt() > 93; }, 5000))
        << "more steps while held";
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, plus);
    const int held = cell(0, BulletField::kDelay).toInt();
    EXPECT_FALSE(table()->holding());
    // After the release, 150 ms pass with no further step. The value saved to disk is the last one
    // shown.
    QTest::qWait(150);
    EXPECT_EQ(cell(0, BulletField::kDelay).toInt(), held) << "none after the release";
    EXPECT_EQ(storedGun(1).bullets[0].delay_ms, held);
}

TEST_F(GunPageTest, FailedSaveIsToldOnceAndTheEditIsKept) {
    StockLibrary();
    // With a folder named gun.bin in the way, every save of the library fails.
    QDir(dir.path()).mkdir("gun.bin"); // a folder where the file goes: no write can succeed
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    step(0, BulletField::kX, +1);
    step(0, BulletField::kX, +1);
    // Two failed saves bring up a single message.
    EXPECT_EQ(messages, QStringList{"save_gun_fail_text"});
    // Two +1 steps took x from 3 to 5 in memory, even though neither save reached disk.
    EXPECT_EQ(state.guns[1]->bullets[0].move_x, 5) << "kept in the library for the next save";
    QDir(dir.path()).rmdir("gun.bin");
    step(0, BulletField::kX, +1);
    // Once the folder is gone, one more step writes the whole library, so x 6 includes both
    // earlier unsaved steps.
    EXPECT_EQ(storedGun(1).bullets[0].move_x, 6) << "the next change saved everything";
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(GunPageTest, BulletCountShowsExactlyThatManyRowsAndKeepsTheRest) {
    StockLibrary();
    state.guns[1]->bullets[7].move_y = 4;
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    // Combo index 4 means 5 bullets: the index plus one, as index 29 below means 30.
    control<QComboBox>("zidan_combo")->setCurrentIndex(4);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(storedGun(1).bullet_count, 5);
    // Bullets past the count stay in the record: bullet 7's y of 4 is still stored, and it shows
    // again once 30 rows return.
    EXPECT_EQ(storedGun(1).bullets[7].move_y, 4);
    // The aim path follows the count, with one point per shown bullet.
    EXPECT_EQ(page->aimPath()->path().size(), 5u);
    control<QComboBox>("zidan_combo")->setCurrentIndex(29);
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(cell(7, BulletField::kY), "4");
}

TEST_F(GunPageTest, EditedGunReachesTheButtonsThatUseIt) {
    StockLibrary();
    ButtonRecord& b = state.profiles[1]->buttons[18];
    b.function = function_code::kSelectGun;
    b.gun_index = 1;
    // Profile 1 is not the active profile, and its button holds its own copy of AK's bullets.
    CopyGunIntoButton(*state.guns[1], b);
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    step(0, BulletField::kY, +1);
    // The step on AK's first bullet (y 5 → 6) is written straight into the button's gun_data.
    EXPECT_EQ(reinterpret_cast<const GunBullet*>(b.gun_data)[0].move_y, 6);
    EXPECT_EQ(buttonRefreshes, 0) << "only another profile uses it";
}

// AK at index 1 is used in both profiles, and P1 at index 4 in profile 1. Deleting AK resets both
// AK buttons to their default functions and moves P1's button from 4 to 3. The buttons are
// refreshed once, the profiles saved once, and gun.bin rewritten with four records.
TEST_F(GunPageTest, DeletingAGunButtonsUseResetsThemAndRenumbersTheRest) {
    StockLibrary();
    ButtonRecord& active = state.profiles[0]->buttons[2];
    ButtonRecord& other = state.profiles[1]->buttons[18];
    ButtonRecord& later = state.profiles[1]->buttons[19];
    for (auto [button, index] : {std::pair{&active, 1}, {&other, 1}, {&later, 4}}) {
        button->function = function_code::kSelectGun;
        button->gun_index = index;
        CopyGunIntoButton(*state.guns[size_t(index)], *button);
    }
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    click("btn_delete_gun");
    EXPECT_EQ(messages, QStringList{"delete_gun_text"});
    EXPECT_EQ(active.function, DefaultFunction(2));
    EXPECT_EQ(other.function, DefaultFunction(18));
    EXPECT_EQ(later.gun_index, 3) << "P1 moved down";
    EXPECT_EQ(buttonRefreshes, 1);
    EXPECT_EQ(profileSaves, 1);
    EXPECT_EQ(ReadFile(dir.filePath("gun.bin")).size(), 4 * 576);
    EXPECT_EQ(control<QLineEdit>("edit_gun_name")->text(), "M4") << "the next gun took its row";

    // With answer 0 the confirmation is refused, and the library keeps its four records.
    answer = 0;
    click("btn_delete_gun");
    EXPECT_EQ(state.guns.size(), 4u) << "not confirmed";
}

TEST_F(GunPageTest, DeletingTheOnlyGunEmptiesTheEditor) {
    StockLibrary();
    Open();
    // Combo index 1 is Pistols, whose only gun is P1.
    control<QComboBox>("gun_combo")->setCurrentIndex(1);
    control<QListWidget>("gun_list")->setCurrentRow(0);
    click("btn_delete_gun");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(control<QLineEdit>("edit_gun_name")->text(), "");
    // With no gun left, the editor's current index is −1.
    EXPECT_EQ(page->editor().current(), -1);
}

TEST_F(GunPageTest, DeletingAFolderResetsTheButtonsOfItsGunsAndShowsTheNext) {
    StockLibrary();
    ButtonRecord& ak = state.profiles[0]->buttons[1];
    ButtonRecord& p1 = state.profiles[1]->buttons[5];
    for (auto [button, index] : {std::pair{&ak, 1}, {&p1, 4}}) {
        button->function = function_code::kSelectGun;
        button->gun_index = index;
        CopyGunIntoButton(*state.guns[size_t(index)], *button);
    }
    Open();
    // No folder was chosen, so the first one, Rifles, is deleted with AK and M4: three records. P1
    // moves from 4 to 4 − 3 = 1, and gun.bin is left with Pistols and P1.
    click("btn_delete_gun_floder");
    EXPECT_EQ(messages, QStringList{"delete_gun_dir_text"});
    EXPECT_EQ(ak.function, DefaultFunction(1));
    EXPECT_EQ(p1.gun_index, 1) << "P1 moved down past the removed folder";
    EXPECT_EQ(buttonRefreshes, 1);
    EXPECT_EQ(profileSaves, 1);
    EXPECT_EQ(control<QComboBox>("gun_combo")->currentText(), "Pistols");
    EXPECT_EQ(control<QListWidget>("gun_list")->item(0)->text(), "P1");
    EXPECT_EQ(ReadFile(dir.filePath("gun.bin")).size(), 2 * 576);

    // Deleting the last folder empties the combo, the list and the editor. gun.bin reads as 0
    // bytes.
    click("btn_delete_gun_floder");
    EXPECT_EQ(control<QComboBox>("gun_combo")->count(), 0);
    EXPECT_EQ(control<QListWidget>("gun_list")->count(), 0);
    EXPECT_EQ(page->editor().current(), -1);
    EXPECT_EQ(ReadFile(dir.filePath("gun.bin")).size(), 0);
}

TEST_F(GunPageTest, RenamingAFolderMovesItsGuns) {
    StockLibrary();
    // M4's folder name differs from the folder's only in case.
    WriteName(state.guns[2]->folder_name, u"RIFLES");
    Open();
    answerName("Snipers");
    ASSERT_TRUE(page->MenuCommand("rename_gun_dir"));
    EXPECT_EQ(control<QComboBox>("gun_combo")->itemText(0), "Snipers");
    // Both AK and M4 moved, so the rename matched RIFLES as the same folder, and M4's stored
    // record carries the new name.
    EXPECT_EQ(GunsOfFolder(state.guns, u"Snipers"), (std::vector<int>{1, 2}));
    EXPECT_EQ(ReadName(storedGun(2).folder_name), "Snipers");
    EXPECT_EQ(control<QListWidget>("gun_list")->count(), 2);
}

TEST_F(GunPageTest, TypingANewNameIntoTheNameEditRenamesThroughTheDialog) {
    StockLibrary();
    ButtonRecord& b = state.profiles[0]->buttons[3];
    b.function = function_code::kSelectGun;
    b.gun_index = 1;
    CopyGunIntoButton(*state.guns[1], b);
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    // Typing alone asks nothing; the dialog opens once focus leaves the edit. Its answer must be
    // queued before the focus change below.
    ModalScript::type(window, "edit_gun_name", "AK-47");
    // Leaving the edit opens the dialog with what was typed; OK takes it.
    ModalScript::answerNext({.run =
                                 [](SkinWindow& w) {
                                     EXPECT_EQ(w.findChild<QLineEdit*>("edit_name")->text(),
                                               "AK-47");
                                 },
                             .click = "ok_btn"});
    // This focus change opens the name dialog and, through the queued answer, performs the rename.
    control<QListWidget>("gun_list")->setFocus();
    EXPECT_EQ(ReadName(state.guns[1]->gun_name), "AK-47");
    EXPECT_EQ(control<QListWidget>("gun_list")->item(0)->text(), "AK-47");
    EXPECT_EQ(ReadName(storedGun(1).gun_name), "AK-47");
    // Profile 0 is active and uses AK, so the button's item name follows and the buttons are
    // refreshed once.
    EXPECT_EQ(ReadName(b.item_name), "AK-47") << "the button's copy follows";
    EXPECT_EQ(buttonRefreshes, 1);

    // Leaving it unchanged asks nothing.
    control<QLineEdit>("edit_gun_name")->setFocus();
    control<QListWidget>("gun_list")->setFocus();
}

TEST_F(GunPageTest, NameInUseIsRefusedInItsFolderOnly) {
    StockLibrary();
    Open();
    // The first name, "ak", clashes with AK regardless of case. Its refusal box is answered with
    // 1, and then "P1" is accepted because that name is only used among the pistols.
    ModalScript::answerNext({.run = [](SkinWindow& w) {
        ModalScript::type(w, "edit_name", "ak");
        ModalScript::answerNext(1); // the box that says why
        ModalScript::click(w, "ok_btn");
        ModalScript::type(w, "edit_name", "P1"); // a pistol's name, free among the rifles
        ModalScript::click(w, "ok_btn");
    }});
    click("btn_add_gun");
    // The dialogs shown, in order: the name dialog and one message box, with no second name
    // dialog.
    EXPECT_EQ(ModalScript::shown(), (QStringList{"EditMacroName", "MsgWnd"}));
    EXPECT_EQ(GunsOfFolder(state.guns, u"Rifles").size(), 3u);
    EXPECT_TRUE(GunNameInUse(state.guns, u"Rifles", u"P1"));
}

TEST_F(GunPageTest, LockedGunShowsNothingAndSavesNothingButCanBeRenamed) {
    StockLibrary();
    state.guns[2]->locked = 1;
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(1);
    // The locked gun becomes current, but its bullets, count and path all stay hidden and
    // disabled.
    EXPECT_EQ(page->editor().current(), 2);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(view()->isEnabled());
    EXPECT_FALSE(control<QComboBox>("zidan_combo")->isEnabled());
    EXPECT_EQ(control<QComboBox>("zidan_combo")->currentText(), "");
    EXPECT_TRUE(page->aimPath()->path().empty());
    page->SaveCurrentGun();
    // Nothing had been saved before this, so an absent gun.bin proves SaveCurrentGun wrote nothing
    // for a locked gun.
    EXPECT_FALSE(QFile::exists(dir.filePath("gun.bin"))) << "nothing was saved";

    answerName("Scout");
    page->MenuCommand("rename_gun");
    EXPECT_EQ(control<QListWidget>("gun_list")->item(1)->text(), "Scout");
    EXPECT_EQ(ReadName(storedGun(2).gun_name), "Scout") << "the new name is saved at once";
    // The rename rewrites the record but keeps its locked flag at 1.
    EXPECT_EQ(storedGun(2).locked, 1);
}

TEST_F(GunPageTest, ImportsBesideExistingNamesGetTheNextFreeSuffix) {
    StockLibrary();
    state.guns.push_back(NewGunRecord(u"Rifles", u"AK_1"));
    state.guns.push_back(NewGunFolderRecord(u"Rifles_1"));
    Open();

    // The stored names "Whatever" and "Stored" are ignored. The gun takes its name from the file
    // name AK, and AK and AK_1 are taken, so it becomes AK_2.
    auto shared = NewGunRecord(u"Whatever", u"Stored");
    shared->bullets[0].move_x = 9;
    WriteFile(dir.filePath("AK.gbin"), RecordBytes(*shared));
    ModalScript::answerNextFile(dir.filePath("AK.gbin"));
    page->MenuCommand("import_gun");
    EXPECT_EQ(control<QListWidget>("gun_list")->currentItem()->text(), "AK_2");
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(cell(0, BulletField::kX), "9");

    // A folder file holds the folder record followed by its two guns. Saved as Rifles.gbins, it
    // lands as Rifles_2 because Rifles and Rifles_1 exist.
    QByteArray folderFile = RecordBytes(*NewGunFolderRecord(u"Old"));
    folderFile += RecordBytes(*NewGunRecord(u"Old", u"G1"));
    folderFile += RecordBytes(*NewGunRecord(u"Old", u"G2"));
    WriteFile(dir.filePath("Rifles.gbins"), folderFile);
    ModalScript::answerNextFile(dir.filePath("Rifles.gbins"));
    page->MenuCommand("import_gun_dir");
    EXPECT_EQ(control<QComboBox>("gun_combo")->currentText(), "Rifles_2");
    EXPECT_EQ(control<QListWidget>("gun_list")->count(), 2);
    // Every import is saved at once: gun.bin holds one 576-byte record per library entry.
    EXPECT_EQ(ReadFile(dir.filePath("gun.bin")).size(), qsizetype(state.guns.size() * 576));
}

TEST_F(GunPageTest, ImportWithoutFoldersKeepsTheStoredNames) {
    Open();
    // The library is empty, so the imported gun keeps the folder and name stored in the file. Its
    // locked flag comes along too.
    auto shared = NewGunRecord(u"Rifles", u"AK");
    shared->locked = 1;
    WriteFile(dir.filePath("x.gbin"), RecordBytes(*shared));
    ModalScript::answerNextFile(dir.filePath("x.gbin"));
    page->MenuCommand("import_gun");
    EXPECT_EQ(control<QComboBox>("gun_combo")->currentText(), "Rifles");
    EXPECT_EQ(control<QListWidget>("gun_list")->item(0)->text(), "AK");
    EXPECT_EQ(rows(), 0) << "a locked gun shows no bullets";
}

TEST_F(GunPageTest, RefusedFileChangesNothingAndSaysWhy) {
    StockLibrary();
    Open();
    const auto before = state.guns.size();
    // 100 bytes is not one record's size, so the first import is refused.
    WriteFile(dir.filePath("short.gbin"), QByteArray(100, '\1'));
    ModalScript::answerNextFile(dir.filePath("short.gbin"));
    page->MenuCommand("import_gun");
    // A file holding a folder record is refused as a single gun. Neither refusal wrote gun.bin.
    WriteFile(dir.filePath("folder.gbin"), RecordBytes(*NewGunFolderRecord(u"F")));
    ModalScript::answerNextFile(dir.filePath("folder.gbin"));
    page->MenuCommand("import_gun");
    EXPECT_FALSE(QFile::exists(dir.filePath("gun.bin")));

    // A good file whose import cannot be saved is taken back out.
    QDir(dir.path()).mkdir("gun.bin");
    WriteFile(dir.filePath("good.gbin"), RecordBytes(*NewGunRecord(u"F", u"G")));
    ModalScript::answerNextFile(dir.filePath("good.gbin"));
    page->MenuCommand("import_gun");
    EXPECT_EQ(messages, (QStringList{"exchange_wrong_size_text", "exchange_folder_record_text",
                                     "library_save_failed_text"}));
    EXPECT_EQ(state.guns.size(), before);
    EXPECT_EQ(control<QListWidget>("gun_list")->count(), 2);
}

TEST_F(GunPageTest, LockedExportMarksTheFileOnly) {
    StockLibrary();
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    ModalScript::answerNextFile(dir.filePath("AK.gbin"));
    page->MenuCommand("export_pw_gun");
    const QByteArray file = ReadFile(dir.filePath("AK.gbin"));
    ASSERT_EQ(file.size(), 576);
    // The locked flag sits at offset 204 of the exported record. It is set only in the file, while
    // AK in the library stays unlocked.
    EXPECT_EQ(file.mid(204, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(file.left(100), RecordBytes(*state.guns[1]).left(100));
    EXPECT_EQ(state.guns[1]->locked, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("gun.bin"))) << "exports write no library";
    ASSERT_EQ(ModalScript::fileDialogs()->requests().size(), 1);
    // The save dialog suggests the gun's name with the .gbin extension.
    EXPECT_EQ(ModalScript::fileDialogs()->requests()[0].fileName, "AK.gbin");

    ModalScript::answerNextFile(dir.filePath("Rifles.gbins"));
    page->MenuCommand("export_pw_gun_dir");
    const QByteArray folder = ReadFile(dir.filePath("Rifles.gbins"));
    // The folder export holds the folder and its two guns, each with the locked flag set at 204.
    ASSERT_EQ(folder.size(), 3 * 576);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(folder.mid(r * 576 + 204, 4), QByteArray::fromHex("01000000")) << r;
}

TEST_F(GunPageTest, AimPathFollowsTheTableBothWays) {
    StockLibrary();
    Open();
    control<QListWidget>("gun_list")->setCurrentRow(0);
    AimPathView* path = page->aimPath();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->path().size(), 30u);
    EXPECT_EQ(path->path()[0].x, 3);
    // Path times add up the delays through each bullet: 90 for bullet 0, then 10 for each of the
    // next 29, so 90 + 29 × 10 = 380.
    EXPECT_EQ(path->path()[29].time_ms, 90 + 29 * 10);

    step(1, BulletField::kX, +1);
    // Path x is cumulative too: bullet 0's x of 3 plus bullet 1's new x of 1 gives 4. The edited
    // row also becomes the path's selection.
    EXPECT_EQ(path->path()[1].x, 4) << "redrawn while editing";
    EXPECT_EQ(path->selected(), 1);

    // A fixed size makes TimeDot's position land inside the widget. Clicking dot 20 moves the
    // table to row 20.
    path->resize(200, 400);
    const QPoint dot = path->TimeDot(20).toPoint();
    QTest::mouseClick(path, Qt::LeftButton, {}, dot);
    EXPECT_EQ(table()->currentRow(), 20);
    EXPECT_EQ(path->selected(), 20);
}

} // namespace
} // namespace clicksmith
