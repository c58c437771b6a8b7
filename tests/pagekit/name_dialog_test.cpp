// The name dialog: its rules over both libraries, then the dialog as the user meets it.

#include "config/library_ops.h"
#include "pagekit/dialog_cover.h"
#include "pagekit/name_wnd.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/skin.h"
#include "tests/support/gui_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace clicksmith::test {
namespace {

// A folder is a zeroed record whose folder_name holds the folder's name and whose is_folder flag
// is 1.
template <class Record>
void AddFolder(RecordList<Record>& library, QStringView name) {
    auto r = NewZeroedRecord<Record>();
    WriteName(r->folder_name, name);
    r->is_folder = 1;
    library.push_back(std::move(r));
}

// An item carries its folder's name in folder_name and its own name in the field LibraryTraits
// picks for the record kind, so one helper fills both macro and gun records.
template <class Record>
void AddItem(RecordList<Record>& library, QStringView folder, QStringView name) {
    auto r = NewZeroedRecord<Record>();
    WriteName(r->folder_name, folder);
    WriteName(LibraryTraits<Record>::ItemName(*r), name);
    library.push_back(std::move(r));
}

// Fps: Reload, Spray; Office: Copy.
template <class Record>
RecordList<Record> Library() {
    // Two folders let the cases tell a clash inside one folder (Reload and Spray under Fps) from a
    // name used only in another folder (Copy under Office).
    RecordList<Record> l;
    AddFolder(l, u"Fps");
    AddItem(l, u"Fps", u"Reload");
    AddItem(l, u"Fps", u"Spray");
    AddFolder(l, u"Office");
    AddItem(l, u"Office", u"Copy");
    return l;
}

// One row of the rules table: mode, folder and initial set up NameRules, typed is what check() is
// given, verdict is what it must return, and what labels a failure.
struct RuleCase {
    const char* what;
    NameMode mode;
    const char16_t* folder;
    const char16_t* initial;
    const char16_t* typed;
    NameVerdict verdict;
};

// Comparisons ignore case and outer blanks: RELOAD for Reload is unchanged, " Spray " under folder
// "fps" clashes with Spray, OFFICE with Office. Empty or blank input is unchanged when adding but
// empty when renaming. Item and folder names are checked apart, so Reload is a free folder name
// and Office a free item name.
const RuleCase kRuleCases[] = {
    {"RenameToOtherCaseIsUnchanged", NameMode::kRenameItem, u"Fps", u"Reload", u"RELOAD",
     NameVerdict::kUnchanged},
    {"EmptyAddIsUnchanged", NameMode::kAddItem, u"Fps", u"", u"", NameVerdict::kUnchanged},
    {"BlankAddIsUnchanged", NameMode::kAddFolder, u"", u"", u"   ", NameVerdict::kUnchanged},
    {"ClearedRenameIsEmpty", NameMode::kRenameItem, u"Fps", u"Reload", u"", NameVerdict::kEmpty},
    {"BlankRenameIsEmpty", NameMode::kRenameFolder, u"", u"Fps", u"  ", NameVerdict::kEmpty},
    {"ItemOfSameFolderInUse", NameMode::kRenameItem, u"Fps", u"Reload", u"spray",
     NameVerdict::kItemInUse},
    {"ItemInUseIgnoresBlanks", NameMode::kAddItem, u"fps", u"", u" Spray ",
     NameVerdict::kItemInUse},
    {"ItemOfOtherFolderFree", NameMode::kRenameItem, u"Fps", u"Reload", u"Copy",
     NameVerdict::kAccepted},
    {"FolderInUseAnyCase", NameMode::kAddFolder, u"", u"", u"OFFICE", NameVerdict::kFolderInUse},
    {"FolderRenameInUse", NameMode::kRenameFolder, u"", u"Fps", u"office",
     NameVerdict::kFolderInUse},
    {"ItemNameIsNoFolderName", NameMode::kAddFolder, u"", u"", u"Reload", NameVerdict::kAccepted},
    {"FolderNameIsNoItemName", NameMode::kAddItem, u"Fps", u"", u"Office", NameVerdict::kAccepted},
};

// An empty fixture, so the same Verdicts body runs once for macro records and once for gun
// records.
template <class Record>
class NameRulesTest : public ::testing::Test {};
using RecordKinds = ::testing::Types<MacroRecord, GunRecord>;
TYPED_TEST_SUITE(NameRulesTest, RecordKinds);

// The library is const, so every case is checked against the same five records with a fresh
// NameRules.
TYPED_TEST(NameRulesTest, Verdicts) {
    const auto library = Library<TypeParam>();
    for (const RuleCase& c : kRuleCases) {
        const NameRules rules(c.mode, QString::fromUtf16(c.folder), QString::fromUtf16(c.initial),
                              NameLookup::Of(library));
        EXPECT_EQ(rules.check(QString::fromUtf16(c.typed)), c.verdict) << c.what;
    }
}

// accepted() trims outer blanks and cuts a long name to the field: 60 x's come back as exactly
// kNameMaxChars characters.
TEST(NameRules, AcceptedNameIsTrimmedAndFitsTheField) {
    EXPECT_EQ(NameRules::accepted(QStringLiteral("  Jump ")), QStringLiteral("Jump"));
    EXPECT_EQ(NameRules::accepted(QString(60, u'x')).size(), kNameMaxChars);
}

// Each refusal has the text key its message box shows; an accepted name has none, so the key is
// nullptr.
TEST(NameRules, EachRefusalNamesItsReason) {
    EXPECT_STREQ(NameRefusalTextKey(NameVerdict::kEmpty), "no_name_text");
    EXPECT_STREQ(NameRefusalTextKey(NameVerdict::kItemInUse), "same_macro_text");
    EXPECT_STREQ(NameRefusalTextKey(NameVerdict::kFolderInUse), "same_macro_dir_text");
    EXPECT_EQ(NameRefusalTextKey(NameVerdict::kAccepted), nullptr);
}

// --- The dialog, over the real skin
// ---------------------------------------------------------------

constexpr NameDialogTexts kTexts = {
    {"add_macro_dir_text", "add_macro_text", "rename_macro_dir_text", "rename_macro_text"},
    {"input_macro_dir_text", "input_macro_text", "input_macro_dir_text", "input_macro_text"}};

// The real CNameWnd runs over the skin while ModalScript answers its modal loop, so each answer
// has to be queued before run() is called.
class NameDialogTest : public ::testing::Test, private test::WithApplication {
protected:
    // The test stops here if the skin folder cannot be set; ModalScript is enabled so dialogs take
    // the queued answers.
    void SetUp() override {
        ASSERT_TRUE(Skin::setFolder(QStringLiteral(CLICKSMITH_SKIN_DIR)));
        ModalScript::enable();
    }
    void TearDown() override { test::EndScriptedDialogs(); }

    // Types `text` and presses OK; a refusal's message box is answered and its text key noted.
    void typeAndOk(const QString& text, bool refused) {
        // The run hook fires after the typing and before the click, which is why seen() records
        // the typed name rather than the initial one.
        ModalScript::answerNext({.typed = {{QStringLiteral("edit_name"), text}},
                                 .run = [this](SkinWindow& w) { seen(w); },
                                 .click = QStringLiteral("ok_btn")});
        // A refused OK opens a message box, so its answer is queued right behind the dialog's own.
        if (refused)
            noteRefusal();
    }
    // The next message box: its text key is noted and it is closed with OK.
    void noteRefusal() {
        ModalScript::answerNext(
            {.run =
                 [this](SkinWindow& box) {
                     // A box without the label is noted as an empty key rather than skipped, so
                     // refusals still has one entry per box.
                     auto* label = box.findChild<QLabel*>(QStringLiteral("label_string"));
                     refusals << (label ? label->property("textKey").toString() : QString());
                 },
             .click = QStringLiteral("ok_btn")});
    }
    // Title and caption are compared by their textKey property; a control that is not found leaves
    // an empty string.
    void seen(SkinWindow& w) {
        auto* title = w.findChild<QLabel*>(QStringLiteral("label_title"));
        auto* caption = w.findChild<QLabel*>(QStringLiteral("label_string"));
        auto* edit = w.findChild<QLineEdit*>(QStringLiteral("edit_name"));
        shownTitle = title ? title->property("textKey").toString() : QString();
        shownCaption = caption ? caption->property("textKey").toString() : QString();
        shownName = edit ? edit->text() : QString();
    }

    // Each test gets its own copy of the Fps and Office macro library.
    MacroLibrary library = Library<MacroRecord>();
    QStringList refusals;
    QString shownTitle, shownCaption, shownName;
};

TEST_F(NameDialogTest, RenameShowsTheModesTextsAndTheCurrentName) {
    typeAndOk(QStringLiteral("Reload fast"), false);
    // kRenameItem picks the fourth entry of each kTexts list: rename_macro_text as title,
    // input_macro_text as caption.
    CNameWnd dialog(NameRules(NameMode::kRenameItem, QStringLiteral("Fps"),
                              QStringLiteral("Reload"), NameLookup::Of(library)),
                    kTexts);
    EXPECT_EQ(dialog.run(nullptr), QStringLiteral("Reload fast"));
    EXPECT_EQ(shownTitle, QStringLiteral("rename_macro_text"));
    EXPECT_EQ(shownCaption, QStringLiteral("input_macro_text"));
    EXPECT_EQ(shownName, QStringLiteral("Reload fast")); // after typing; the edit held "Reload"
    EXPECT_EQ(ModalScript::shown(), QStringList{QStringLiteral("EditMacroName")});
}

// A single answer drives the dialog by hand: before each OK a refusal answer is queued for the
// coming message box, and after it the dialog must still be modal with the typed text kept.
TEST_F(NameDialogTest, ARefusedNameKeepsTheDialogOpenWithWhatWasTyped) {
    // The same name in the same folder, then an empty one, then one that is free.
    ModalScript::answerNext({.run = [this](SkinWindow& w) {
        // SPRAY clashes with Spray in Fps in any case, and an empty name is refused as empty in
        // rename mode.
        for (const char* typed : {"SPRAY", ""}) {
            noteRefusal();
            ModalScript::type(w, QStringLiteral("edit_name"), QLatin1String(typed));
            ModalScript::click(w, QStringLiteral("ok_btn"));
            EXPECT_TRUE(w.isModalRunning()) << typed;
            seen(w);
            EXPECT_EQ(shownName, QLatin1String(typed));
        }
        ModalScript::type(w, QStringLiteral("edit_name"), QStringLiteral(" Burst"));
        ModalScript::click(w, QStringLiteral("ok_btn"));
    }});
    CNameWnd dialog(NameRules(NameMode::kRenameItem, QStringLiteral("Fps"),
                              QStringLiteral("Reload"), NameLookup::Of(library)),
                    kTexts);
    // " Burst" is accepted and comes back trimmed.
    EXPECT_EQ(dialog.run(nullptr), QStringLiteral("Burst"));
    EXPECT_EQ(refusals,
              (QStringList{QStringLiteral("same_macro_text"), QStringLiteral("no_name_text")}));
    // One dialog and two message boxes: a refusal never closes and reopens the name dialog.
    EXPECT_EQ(ModalScript::shown(),
              (QStringList{QStringLiteral("EditMacroName"), QStringLiteral("MsgWnd"),
                           QStringLiteral("MsgWnd")}));
}

TEST_F(NameDialogTest, AFolderNameInUseIsRefusedInAnyCase) {
    typeAndOk(QStringLiteral("OFFICE"), true);
    // Adding a folder needs neither a folder nor an initial name, hence the empty strings; the
    // title and caption are the first entries of kTexts.
    CNameWnd dialog(NameRules(NameMode::kAddFolder, {}, {}, NameLookup::Of(library)), kTexts);
    EXPECT_EQ(dialog.run(nullptr), std::nullopt);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("same_macro_dir_text")});
    EXPECT_EQ(shownTitle, QStringLiteral("add_macro_dir_text"));
    EXPECT_EQ(shownCaption, QStringLiteral("input_macro_dir_text"));
}

TEST_F(NameDialogTest, TheOwnersCoverIsUpOnlyWhileTheDialogRuns) {
    class Owner : public SkinWindow {
        QString skinFile() const override { return QStringLiteral("editname.xml"); }
        QString windowClassName() const override { return QStringLiteral("Owner"); }
    } owner;
    ASSERT_TRUE(owner.create());
    // The owner's cover is the child of its form named kDialogCoverName; it starts hidden, so
    // seeing it up inside the answer shows run() raised it.
    auto* cover = new QWidget(owner.form());
    cover->setObjectName(QLatin1String(kDialogCoverName));
    cover->hide();
    bool coverUp = false;
    // The cover's state is read from inside the dialog's modal run; cancel then ends the dialog
    // with no name.
    ModalScript::answerNext({.run = [&](SkinWindow&) { coverUp = cover->isVisibleTo(&owner); },
                             .click = QStringLiteral("cancel_btn")});
    CNameWnd dialog(NameRules(NameMode::kAddFolder, {}, {}, NameLookup::Of(library)), kTexts);
    EXPECT_EQ(dialog.run(&owner), std::nullopt);
    EXPECT_TRUE(coverUp);
    // Once run() has returned the cover is hidden again.
    EXPECT_FALSE(cover->isVisibleTo(&owner));
}

// Like RuleCase, plus the control that ends the dialog; every row must make run() return no name.
struct EndCase {
    const char* what;
    NameMode mode;
    const char* initial;
    const char* typed;
    const char* button;
};

// Cancel and Close end with no name even though Shooters would be accepted; OK ends with no name
// when the verdict is unchanged.
TEST_F(NameDialogTest, WaysOutThatChangeNothing) {
    const EndCase cases[] = {
        {"RenameToOtherCase", NameMode::kRenameItem, "Reload", "RELOAD", "ok_btn"},
        {"EmptyAdd", NameMode::kAddItem, "", "", "ok_btn"},
        {"Cancel", NameMode::kAddFolder, "", "Shooters", "cancel_btn"},
        {"Close", NameMode::kRenameFolder, "Fps", "Shooters", "exit_btn"},
    };
    for (const EndCase& c : cases) {
        ModalScript::answerNext({.typed = {{QStringLiteral("edit_name"), QLatin1String(c.typed)}},
                                 .click = QLatin1String(c.button)});
        // A new dialog for each case, its answer queued just before it runs.
        CNameWnd dialog(NameRules(c.mode, QStringLiteral("Fps"), QLatin1String(c.initial),
                                  NameLookup::Of(library)),
                        kTexts);
        EXPECT_EQ(dialog.run(nullptr), std::nullopt) << c.what;
    }
}

} // namespace
} // namespace clicksmith::test
