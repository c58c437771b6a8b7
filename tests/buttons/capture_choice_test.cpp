// The shortcut capture, the library choice of the selection dialogs and the input-hook binding,
// without windows.

#include "buttons/shortcut_capture.h"
#include "config/names.h"
#include "pagekit/input_hook.h"
#include "pagekit/library_choice.h"
#include "tests/support/fake_input_hook.h"

#include <gtest/gtest.h>

#include <QDir>

namespace clicksmith {
namespace {

using test::FakeInputHook;

// While a capture lives, focusGained installs and enables the hook, and stop removes and disables
// it once. Destroying a capture whose hook is still on does the same removal.
TEST(ShortcutCapture, HooksTheKeyboardOnlyWhileTheFieldHasTheFocus) {
    FakeInputHook::Log log;
    FakeInputHook hook(log);
    {
        ShortcutCapture capture;
        capture.setHook(&hook);
        // Bit i drives flag i, so 5 sets flags 0 and 2.
        capture.setModifiers(5);
        EXPECT_TRUE(capture.flag(0));
        EXPECT_FALSE(capture.flag(1));
        EXPECT_TRUE(capture.flag(2));
        EXPECT_FALSE(capture.flag(3));

        int target = 0;
        // The callback and target pass through to the hook; the fake logs the target.
        ASSERT_TRUE(capture.focusGained([](void*, int, intptr_t, intptr_t) {}, &target));
        EXPECT_EQ(log.target, &target);
        EXPECT_EQ(log.calls, (QStringList{"installhook", "enablehook(1)"}));
        capture.stop();
        EXPECT_EQ(log.calls.mid(2), (QStringList{"removehook", "enablehook(0)"}));
        // The hook is already removed, so the second stop makes no call.
        capture.stop();
        EXPECT_EQ(log.calls.size(), 4) << "nothing to remove twice";

        // The hook is left on at the end of scope so the destructor's removal is checked below.
        capture.focusGained([](void*, int, intptr_t, intptr_t) {}, &target);
    }
    EXPECT_EQ(log.calls.last(2), (QStringList{"removehook", "enablehook(0)"}))
        << "the hook goes with the capture";
}

// Each keyEvent replaces the previous key and its language key. Left Alt and left Ctrl are stored
// as keys, and a virtual key without a mapping gives 0 and empty text.
TEST(ShortcutCapture, TheLastKeyEventWinsAndModifiersAloneAreKeys) {
    ShortcutCapture capture;
    struct Case {
        int virtualKey;
        uint8_t key;
        const char* textKey;
    };
    for (const Case& c : std::vector<Case>{{0x74, 62, "key_F5"},
                                           {0xA4, 226, "key_LAlt"},
                                           {0xA2, 224, "key_LCtrl"},
                                           {0x43, 6, "key_C"},
                                           {0x15, 0, ""}}) {
        EXPECT_EQ(capture.keyEvent(c.virtualKey), c.key) << c.virtualKey;
        EXPECT_EQ(capture.keyTextKey(), c.textKey) << c.virtualKey;
    }
    // Key events never change the flags.
    capture.setFlag(2, false);
    capture.keyEvent(0xA4);
    EXPECT_FALSE(capture.flag(2)) << "the Alt box is independent of an Alt key";
    bool flags[4] = {true, false, false, true};
    for (int i = 0; i < 4; ++i)
        capture.setFlag(i, flags[i]);
    // Flags 0 and 3 give 1 + 8 = 9.
    EXPECT_EQ(capture.modifiers(), 9);
}

TEST(ShortcutCapture, WithoutAHookNothingIsCalled) {
    FakeInputHook::Log log;
    FakeInputHook unavailable(log, false);
    ShortcutCapture capture;
    capture.setHook(&unavailable);
    // canCapture is false for this hook, so focusGained and stop make no calls.
    EXPECT_FALSE(capture.canCapture());
    EXPECT_FALSE(capture.focusGained([](void*, int, intptr_t, intptr_t) {}, nullptr));
    capture.stop();
    EXPECT_TRUE(log.calls.isEmpty());

    // A capture with no hook at all also refuses focusGained.
    ShortcutCapture none;
    EXPECT_FALSE(none.focusGained([](void*, int, intptr_t, intptr_t) {}, nullptr));

    // A hook that cannot install (no display) is not removed later either.
    FakeInputHook refusing(log, true, false);
    capture.setHook(&refusing);
    EXPECT_FALSE(capture.focusGained([](void*, int, intptr_t, intptr_t) {}, nullptr));
    capture.stop();
    // Only the failed install is logged; no enable and no removal follow.
    EXPECT_EQ(log.calls, QStringList{"installhook"});
}

// Folders get 0 actions and items 2, so only items can be chosen.
std::unique_ptr<MacroRecord> Record(const char16_t* folder, const char16_t* name, int isFolder,
                                    int locked = 0) {
    auto r = NewZeroedRecord<MacroRecord>();
    WriteName(r->folder_name, QStringView(folder));
    WriteName(r->macro_name, QStringView(name));
    r->is_folder = isFolder;
    r->locked = locked;
    r->action_count = isFolder ? 0 : 2;
    return r;
}

// Items of one folder are not contiguous, so rows must map back to library indices.
MacroLibrary TwoFolders() {
    MacroLibrary library;
    library.push_back(Record(u"First", u"", 1));      // 0
    library.push_back(Record(u"First", u"a", 0));     // 1
    library.push_back(Record(u"Second", u"", 1));     // 2
    library.push_back(Record(u"second", u"b", 0, 1)); // 3: the folder's name in other case
    library.push_back(Record(u"First", u"c", 0));     // 4
    library.push_back(Record(u"Second", u"d", 0));    // 5
    library.push_back(Record(u"Second", u"e", 0));    // 6
    library.push_back(Record(u"Second", u"f", 0));    // 7
    return library;
}

// Index 7 lies in Second (folder 1). Its rows include "second" at 3 because folder names match
// regardless of case, and 7 is row 3 of rows 3, 5, 6, 7.
TEST(LibraryChoice, PreselectsTheCallersItemInItsFolder) {
    const MacroLibrary library = TwoFolders();
    LibraryChoice<MacroRecord> choice(library, 7, 2);
    EXPECT_EQ(choice.folders(), (QStringList{"First", "Second"}));
    EXPECT_EQ(choice.selectedFolder(), -1);

    const int folder = choice.preselectedFolder();
    ASSERT_EQ(folder, 1);
    const auto rows = choice.chooseFolder(folder);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "b");
    EXPECT_TRUE(rows[0].locked);
    EXPECT_FALSE(rows[3].locked);
    EXPECT_EQ(choice.rowMap(), (std::vector<int>{3, 5, 6, 7}));
    EXPECT_EQ(choice.rowOfSelected(), 3);
    // repeatMode and chosen are checked after finishPreselection, which carries over repeat mode
    // 2.
    EXPECT_EQ(choice.selected(), 7) << "the preselection keeps the caller's choice";
    choice.finishPreselection();
    EXPECT_EQ(choice.repeatMode(), 2);
    ASSERT_NE(choice.chosen(), nullptr);
    EXPECT_EQ(ReadName(choice.chosen()->macro_name), "f");

    // The user's folder change drops it; a row of the new folder picks by the row map.
    const auto first = choice.chooseFolder(0);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(choice.selected(), -1);
    EXPECT_EQ(choice.chosen(), nullptr);
    // First's rows are indices 1 and 4, so row 1 picks 4.
    choice.chooseRow(1);
    EXPECT_EQ(choice.selected(), 4);
    // First has two rows, so row 5 is ignored.
    choice.chooseRow(5);
    EXPECT_EQ(choice.selected(), 4) << "a row that is not there changes nothing";
}

// -1, 8 (one past the eight entries) and 100 name no entry.
TEST(LibraryChoice, CallerIndicesThatNameNoItemSelectNothing) {
    const MacroLibrary library = TwoFolders();
    for (int index : {-1, 8, 100}) {
        LibraryChoice<MacroRecord> choice(library, index, 0);
        EXPECT_EQ(choice.preselectedFolder(), -1) << index;
        EXPECT_EQ(choice.chosen(), nullptr) << index;
    }
    LibraryChoice<MacroRecord> onAFolder(library, 2, 0);
    EXPECT_EQ(onAFolder.chosen(), nullptr) << "a folder record is no macro";

    // An empty library gives no folders and no rows, even for folder 0.
    const MacroLibrary empty;
    LibraryChoice<MacroRecord> none(empty, 0, 0);
    EXPECT_TRUE(none.folders().isEmpty());
    EXPECT_TRUE(none.chooseFolder(0).empty());
    EXPECT_EQ(none.chosen(), nullptr);
}

// The error names the missing file, and each operation can still be called; installhook returns
// false.
TEST(InputHookLibrary, AMissingOrForeignPlugInIsUnavailableAndHarmless) {
    InputHookLibrary missing(QDir::temp().filePath("no-such-inputhook.so"));
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_TRUE(missing.errorString().contains("no-such-inputhook.so"));
    EXPECT_FALSE(missing.installhook([](void*, int, intptr_t, intptr_t) {}, nullptr));
    missing.removehook();
    missing.enablehook(false);

    // A device plug-in is a shared object without the hook's operations.
    InputHookLibrary foreign(CLICKSMITH_BIN_DIR "/libclicksmith-device-sim.so");
    EXPECT_FALSE(foreign.isAvailable());
    // The error names the installhook operation the plug-in lacks.
    EXPECT_TRUE(foreign.errorString().contains("installhook"))
        << foreign.errorString().toStdString();
}

TEST(InputHookLibrary, LoadsThePlugInBesideTheOthers) {
    InputHookLibrary hook(CLICKSMITH_BIN_DIR "/" +
                          QString::fromLatin1(InputHookLibrary::kFileName));
    ASSERT_TRUE(hook.isAvailable()) << hook.errorString().toStdString();
    // No X display in this test: the hook says so instead of installing.
    qunsetenv("DISPLAY");
    EXPECT_FALSE(hook.installhook([](void*, int, intptr_t, intptr_t) {}, nullptr));
    EXPECT_FALSE(hook.errorString().isEmpty());
    // removehook is still called after the failed install.
    hook.removehook();
}

} // namespace
} // namespace clicksmith
