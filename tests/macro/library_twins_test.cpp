// What the macro and the gun library do alike, tested once over both: folders and names, storage,
// removal with the buttons kept in step, and the exchange files.

#include "config/profile_defaults.h"
#include "config/settings_files.h"
#include "gun/gun_exchange.h"
#include "gun/gun_library.h"
#include "macro/macro_exchange.h"
#include "macro/macro_library.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace clicksmith {
namespace {

// Maps a record type to its library's free functions, constants and fields, so each typed test
// below runs unchanged against both the macro and the gun library.
template <class Record>
struct Lib;

// kLockedOffset is the byte offset where an exported locked copy holds the 32-bit value 1.
// kAssignedFunction is the button function the tests pair with macro_index.
template <>
struct Lib<MacroRecord> {
    using List = MacroLibrary;
    static constexpr int kLockedOffset = 208;
    static constexpr uint8_t kAssignedFunction = 22;
    static constexpr const char* kItemExt = ".mbin";
    static constexpr const char* kFolderExt = ".mbins";
    static auto Folder(QStringView n) { return NewMacroFolderRecord(n); }
    static auto Item(QStringView f, QStringView n) { return NewMacroRecord(f, n); }
    static bool Load(const QString& p, List& l) { return LoadMacroLibrary(p, l); }
    static bool Save(const QString& p, const List& l) { return SaveMacroLibrary(p, l); }
    static bool NameInUse(const List& l, QStringView f, QStringView n) {
        return MacroNameInUse(l, f, n);
    }
    static QStringList Folders(const List& l) { return MacroFolderNames(l); }
    static std::vector<int> Items(const List& l, QStringView f) { return MacrosOfFolder(l, f); }
    static RemovalResult RemoveItem(List& l, ProfileList& p, int i, int w) {
        return RemoveMacro(l, p, i, w);
    }
    static RemovalResult RemoveFolder(List& l, ProfileList& p, QStringView f, int w) {
        return RemoveMacroFolder(l, p, f, w);
    }
    static ExchangeError Export(const QString& p, const MacroRecord& r, bool lock) {
        return ExportMacroFile(p, r, lock);
    }
    static ExchangeError ExportFolder(const QString& p, const List& l, QStringView f, bool lock) {
        return ExportMacroFolderFile(p, l, f, lock);
    }
    static ImportResult Import(List& l, const QString& p, const std::optional<QString>& f) {
        return ImportMacroFile(l, p, f);
    }
    static ImportResult ImportFolder(List& l, const QString& p) {
        return ImportMacroFolderFile(l, p);
    }
    // The macro count is a 16-bit field. SetCount truncates to that width, so values such as 200
    // or 255 are stored as given.
    static int Count(const MacroRecord& r) { return r.action_count; }
    static void SetCount(MacroRecord& r, int c) { r.action_count = uint16_t(c); }
    static constexpr int kMaxCount = kMaxMacroActions;
    static NameField& ItemName(MacroRecord& r) { return r.macro_name; }
    static int32_t& Assigned(ButtonRecord& b) { return b.macro_index; }
};

template <>
struct Lib<GunRecord> {
    using List = GunLibrary;
    // Differs from the macro side in its locked offset, its function value, its file extensions
    // and its 8-bit bullet count.
    static constexpr int kLockedOffset = 204;
    static constexpr uint8_t kAssignedFunction = 121;
    static constexpr const char* kItemExt = ".gbin";
    static constexpr const char* kFolderExt = ".gbins";
    static auto Folder(QStringView n) { return NewGunFolderRecord(n); }
    static auto Item(QStringView f, QStringView n) { return NewGunRecord(f, n); }
    static bool Load(const QString& p, List& l) { return LoadGunLibrary(p, l); }
    static bool Save(const QString& p, const List& l) { return SaveGunLibrary(p, l); }
    static bool NameInUse(const List& l, QStringView f, QStringView n) {
        return GunNameInUse(l, f, n);
    }
    static QStringList Folders(const List& l) { return GunFolderNames(l); }
    static std::vector<int> Items(const List& l, QStringView f) { return GunsOfFolder(l, f); }
    static RemovalResult RemoveItem(List& l, ProfileList& p, int i, int w) {
        return RemoveGun(l, p, i, w);
    }
    static RemovalResult RemoveFolder(List& l, ProfileList& p, QStringView f, int w) {
        return RemoveGunFolder(l, p, f, w);
    }
    static ExchangeError Export(const QString& p, const GunRecord& r, bool lock) {
        return ExportGunFile(p, r, lock);
    }
    static ExchangeError ExportFolder(const QString& p, const List& l, QStringView f, bool lock) {
        return ExportGunFolderFile(p, l, f, lock);
    }
    static ImportResult Import(List& l, const QString& p, const std::optional<QString>& f) {
        return ImportGunFile(l, p, f);
    }
    static ImportResult ImportFolder(List& l, const QString& p) {
        return ImportGunFolderFile(l, p);
    }
    static int Count(const GunRecord& r) { return r.bullet_count; }
    // Truncates to 8 bits. The 200 and 255 used by the tests fit unchanged.
    static void SetCount(GunRecord& r, int c) { r.bullet_count = uint8_t(c); }
    static constexpr int kMaxCount = kMaxGunBullets;
    static NameField& ItemName(GunRecord& r) { return r.gun_name; }
    static int32_t& Assigned(ButtonRecord& b) { return b.gun_index; }
};

// Each test gets a fresh temporary directory and an empty library. Records are appended in order,
// so the test's own push order fixes the indices its expectations use.
template <class Record>
class LibraryTwins : public ::testing::Test {
protected:
    using Ops = Lib<Record>;

    void AddFolder(QStringView name) { library.push_back(Ops::Folder(name)); }
    void AddItem(QStringView folder, QStringView name) {
        library.push_back(Ops::Item(folder, name));
    }

    // The raw bytes of one record. The tests compare stored and exported files against these
    // bytes, so any change to the record layout shows up here.
    static QByteArray Bytes(const Record& r) {
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // All records concatenated in library order. It serves as a fingerprint that an operation left
    // the library unchanged, and it must equal a saved library file.
    QByteArray LibraryBytes() const {
        QByteArray bytes;
        for (const auto& r : library)
            bytes += Bytes(*r);
        return bytes;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A failure to open is recorded, but the test goes on. The full path is returned for the
    // import calls.
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Gives an empty array when the file cannot be opened. A missing file therefore compares equal
    // to empty bytes.
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString ItemFile(const QString& base) const { return Path(base + Ops::kItemExt); }
    QString FolderFile(const QString& base) const { return Path(base + Ops::kFolderExt); }
    QString Name(int index) const { return ReadName(Ops::ItemName(*library[size_t(index)])); }
    QString FolderOf(int index) const { return ReadName(library[size_t(index)]->folder_name); }

    QTemporaryDir dir;
    typename Ops::List library;
};

using RecordTypes = ::testing::Types<MacroRecord, GunRecord>;
// Gives the typed suites the readable suffixes Macro and Gun instead of a type index.
class RecordTypeNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MacroRecord> ? "Macro" : "Gun";
    }
};
// Instantiates every TYPED_TEST below once for MacroRecord and once for GunRecord.
TYPED_TEST_SUITE(LibraryTwins, RecordTypes, RecordTypeNames);

// The library ends up as 0 Games, 1 Reload, 2 Other, 3 Fire, 4 Other (an item), 5 Orphan. Item 1
// names its folder in capitals and still belongs to Games.
TYPED_TEST(LibraryTwins, FoldersAndTheirItemsMatchIgnoringCase) {
    using L = Lib<TypeParam>;
    this->AddFolder(u"Games");
    this->AddItem(u"GAMES", u"Reload"); // 1
    this->AddFolder(u"Other");
    this->AddItem(u"Games", u"Fire");  // 3
    this->AddItem(u"Other", u"Other"); // 4
    this->AddItem(u"Lost", u"Orphan"); // 5: no folder record

    // Only folder records are listed, so Lost does not appear even though item 5 names it.
    EXPECT_EQ(L::Folders(this->library), (QStringList{"Games", "Other"}));
    EXPECT_EQ(L::Items(this->library, u"gAmEs"), (std::vector<int>{1, 3}));

    // The item named Other lives in folder Other, so the name is free in Games. Item names are
    // matched ignoring case.
    EXPECT_FALSE(L::NameInUse(this->library, u"Games", u"Other"));
    EXPECT_TRUE(L::NameInUse(this->library, u"games", u"RELOAD"));
    // A folder name counts as used if any record's folder field holds it, even without a folder
    // record. An item name such as Orphan does not count.
    EXPECT_TRUE(FolderNameInUse(this->library, u"lost"));
    EXPECT_FALSE(FolderNameInUse(this->library, u"Orphan"));
}

TYPED_TEST(LibraryTwins, StorageKeepsRecordsAsTheyAre) {
    using L = Lib<TypeParam>;
    const QString path = this->Path("library.bin");
    ASSERT_TRUE(L::Save(path, this->library));
    // An empty library is saved as a file of zero bytes.
    EXPECT_EQ(QFile(path).size(), 0);

    this->AddFolder(u"Games");
    this->AddItem(u"Games", u"Odd");
    // Loading does not bound the count, so the record reads back exactly as saved, and the file
    // equals the in-memory bytes.
    L::SetCount(*this->library.back(), 200); // as a foreign file might hold it
    ASSERT_TRUE(L::Save(path, this->library));
    typename L::List loaded;
    ASSERT_TRUE(L::Load(path, loaded));
    std::swap(loaded, this->library);
    EXPECT_EQ(this->LibraryBytes(), this->ReadFile(path));

    this->library.clear();
    ASSERT_TRUE(L::Save(path, this->library));
    ASSERT_TRUE(L::Load(path, loaded));
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(L::Folders(loaded).isEmpty());

    // A failed load still empties the list it was given, so no stale record survives a missing
    // file.
    loaded.push_back(L::Folder(u"Stale"));
    EXPECT_FALSE(L::Load(this->Path("missing.bin"), loaded));
    EXPECT_TRUE(loaded.empty());
}

// Library: 0 folder A, 1 a0, 2 a1, 3 a2, 4 folder B, 5 b0. Buttons of three profiles refer to them.
TYPED_TEST(LibraryTwins, RemovalKeepsButtonIndicesInStep) {
    using L = Lib<TypeParam>;
    // Item a2 names its folder in lower case and still belongs to A, because matching ignores
    // case.
    this->AddFolder(u"A");
    this->AddItem(u"A", u"a0");
    this->AddItem(u"A", u"a1");
    this->AddItem(u"a", u"a2");
    this->AddFolder(u"B");
    this->AddItem(u"B", u"b0");

    ProfileList profiles;
    for (int i = 0; i < 3; ++i) {
        profiles.push_back(NewZeroedRecord<ProfileRecord>());
        InitProfileDefaults(*profiles.back(), 3104);
    }
    auto button = [&](int p, int n) -> ButtonRecord& {
        return profiles[size_t(p)]->buttons[n];
    };
    auto assign = [&](int p, int n, int index) {
        L::Assigned(button(p, n)) = index;
        button(p, n).function = L::kAssignedFunction;
    };
    // Profile 0 button 3 points at a1, profile 1 button 5 at a2, profile 2 button 19 at b0 and
    // profile 2 button 20 at a0.
    assign(0, 3, 2);  // a1
    assign(1, 5, 3);  // a2
    assign(2, 19, 5); // b0
    assign(2, 20, 1); // a0

    // Removes index 2 (a1) while watching profile 1. Its button is only renumbered, from 3 to 2,
    // and that does not count as touching the profile.
    RemovalResult result = L::RemoveItem(this->library, profiles, 2, 1);
    EXPECT_EQ(result.removed, 1);
    EXPECT_FALSE(result.watched_profile_touched) << "profile 1 was only renumbered";
    EXPECT_TRUE(result.profiles_changed);
    // The button that held a1 gets function 4 and index -1.
    EXPECT_EQ(button(0, 3).function, 4);
    EXPECT_EQ(L::Assigned(button(0, 3)), -1);
    EXPECT_EQ(L::Assigned(button(1, 5)), 2);
    EXPECT_EQ(this->Name(2), "a2");
    // b0 moves from index 5 to 4 and its reference follows. a0 sits before the removed record, so
    // its reference of 1 is unchanged.
    EXPECT_EQ(L::Assigned(button(2, 19)), 4);
    EXPECT_EQ(this->Name(4), "b0");
    EXPECT_EQ(L::Assigned(button(2, 20)), 1);
    EXPECT_EQ(button(2, 20).function, L::kAssignedFunction);

    // The library is now 0 A, 1 a0, 2 a2, 3 B, 4 b0. Removing folder a takes the folder record and
    // both of its items, three records in all. Profile 2 is watched, and its button 20 pointed at
    // a0.
    result = L::RemoveFolder(this->library, profiles, u"a", 2);
    EXPECT_EQ(result.removed, 3);
    EXPECT_TRUE(result.watched_profile_touched);
    // Cleared buttons get different functions: 7 for profile 1 button 5 here, 5 for profile 2
    // button 20, and 4 earlier for profile 0 button 3.
    EXPECT_EQ(button(1, 5).function, 7);
    EXPECT_EQ(L::Assigned(button(1, 5)), -1);
    EXPECT_EQ(button(2, 20).function, 5);
    EXPECT_EQ(L::Assigned(button(2, 20)), -1);
    // b0 drops from 4 to 1 once the three records ahead of it are gone.
    EXPECT_EQ(L::Assigned(button(2, 19)), 1);
    EXPECT_EQ(this->Name(1), "b0");
    EXPECT_EQ(button(2, 19).function, L::kAssignedFunction);

    // Index 7 lies past the two remaining records, so nothing is removed and no profile changes.
    result = L::RemoveItem(this->library, profiles, 7, 2);
    EXPECT_EQ(result.removed, 0);
    EXPECT_FALSE(result.profiles_changed);
    EXPECT_EQ(this->library.size(), 2u);
}

// The library is 0 Fps, 1 Reload, 2 Other, 3 Aim (folder named FPS), 4 Stray.
TYPED_TEST(LibraryTwins, ExportsWriteCopiesAndLeaveTheLibraryAlone) {
    using L = Lib<TypeParam>;
    this->AddFolder(u"Fps");
    this->AddItem(u"Fps", u"Reload");
    this->AddFolder(u"Other");
    this->AddItem(u"FPS", u"Aim");
    this->AddItem(u"Other", u"Stray");
    const QByteArray before = this->LibraryBytes();
    const TypeParam& reload = *this->library[1];

    const QString plain = this->ItemFile("plain");
    // A plain export is the record's own bytes, unchanged.
    ASSERT_EQ(L::Export(plain, reload, false), ExchangeError::kNone);
    EXPECT_EQ(this->ReadFile(plain), this->Bytes(reload));

    const QString locked = this->ItemFile("locked");
    ASSERT_EQ(L::Export(locked, reload, true), ExchangeError::kNone);
    const QByteArray lockedBytes = this->ReadFile(locked);
    ASSERT_EQ(lockedBytes.size(), qsizetype(sizeof(TypeParam)));
    // A locked export has the same size and the same bytes before kLockedOffset. The four bytes at
    // that offset hold the 32-bit value 1 in little-endian order.
    EXPECT_EQ(lockedBytes.mid(L::kLockedOffset, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(lockedBytes.left(L::kLockedOffset), this->Bytes(reload).left(L::kLockedOffset));

    const QString folder = this->FolderFile("folder");
    // The folder export matches fps ignoring case. It writes the folder record first and then its
    // items in library order, indices 0, 1 and 3. Each record is locked.
    ASSERT_EQ(L::ExportFolder(folder, this->library, u"fps", true), ExchangeError::kNone);
    const QByteArray folderBytes = this->ReadFile(folder);
    const int size = int(sizeof(TypeParam));
    ASSERT_EQ(folderBytes.size(), 3 * size);
    const int expected[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        const QByteArray record = folderBytes.mid(i * size, size);
        EXPECT_EQ(record.mid(L::kLockedOffset, 4), QByteArray::fromHex("01000000"));
        EXPECT_EQ(record.left(100), this->Bytes(*this->library[size_t(expected[i])]).left(100));
    }

    // A folder record cannot be exported as a single item. A folder with no records gives
    // kNothingToExport and creates no file.
    EXPECT_EQ(L::Export(this->ItemFile("dir"), *this->library[0], false),
              ExchangeError::kFolderRecord);
    EXPECT_EQ(L::ExportFolder(this->FolderFile("none"), this->library, u"Nowhere", false),
              ExchangeError::kNothingToExport);
    EXPECT_FALSE(QFile::exists(this->FolderFile("none")));
    // None of the exports alters the library.
    EXPECT_EQ(this->LibraryBytes(), before);
}

// The library holds Fps, reload and RELOAD_1. The file to import is named Reload but stores the
// locked item Stored from folder Elsewhere.
TYPED_TEST(LibraryTwins, ImportIntoSelectedFolderTakesAFreeVersionOfTheFileName) {
    using L = Lib<TypeParam>;
    this->AddFolder(u"Fps");
    this->AddItem(u"Fps", u"reload");
    this->AddItem(u"Fps", u"RELOAD_1");
    auto stored = L::Item(u"Elsewhere", u"Stored");
    stored->locked = 1;
    const QString path =
        this->WriteFile(QStringLiteral("Reload") + L::kItemExt, this->Bytes(*stored));

    // Importing into a chosen folder takes the item name from the file name. Reload clashes with
    // reload, and Reload_1 with RELOAD_1, ignoring case, so Reload_2 is used. The chosen folder
    // replaces the stored one, the locked flag is kept, and the record is appended at index 3.
    const ImportResult result = L::Import(this->library, path, QStringLiteral("Fps"));
    ASSERT_TRUE(result.ok()) << ExchangeErrorText(result.error).toStdString();
    EXPECT_FALSE(result.folder_created);
    EXPECT_EQ(result.item_index, 3);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(this->Name(3), "Reload_2");
    EXPECT_EQ(this->FolderOf(3), "Fps");
    EXPECT_EQ(this->library[3]->locked, 1);
    EXPECT_EQ(L::Items(this->library, u"Fps"), (std::vector<int>{1, 2, 3}));

    // A file named only by its extension: the stored name stands in for the missing base name.
    const QString unnamed = this->WriteFile(L::kItemExt, this->Bytes(*stored));
    const ImportResult second = L::Import(this->library, unnamed, QStringLiteral("Fps"));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(this->Name(second.item_index), "Stored");
}

// With no folder chosen, the stored folder Fps is created. The stored name Reload is kept, rather
// than the file's base name, other.
TYPED_TEST(LibraryTwins, ImportWithoutFolderCreatesTheStoredFolderAndKeepsTheStoredName) {
    using L = Lib<TypeParam>;
    const auto stored = L::Item(u"Fps", u"Reload");
    const QString path =
        this->WriteFile(QStringLiteral("other") + L::kItemExt, this->Bytes(*stored));

    ImportResult result = L::Import(this->library, path, std::nullopt);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.folder_created);
    EXPECT_EQ(result.folder, "Fps");
    EXPECT_EQ(L::Folders(this->library), QStringList{"Fps"});
    EXPECT_EQ(L::Items(this->library, u"Fps"), std::vector<int>{result.item_index});
    EXPECT_EQ(this->Name(result.item_index), "Reload");

    // Importing the same file again does not join the existing Fps. It creates the next free
    // folder name, Fps_1.
    result = L::Import(this->library, path, std::nullopt);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.folder, "Fps_1");
    EXPECT_EQ(this->Name(result.item_index), "Reload");
}

// The library already holds Fps and Fps_1. The file's base name Fps is taken, and so is Fps_1, so
// the import uses Fps_2 for every record. The stored folder name Team is ignored.
TYPED_TEST(LibraryTwins, FolderImportTakesAFreeFolderNameForAllItsRecords) {
    using L = Lib<TypeParam>;
    this->AddFolder(u"Fps");
    this->AddFolder(u"Fps_1");
    typename L::List source;
    source.push_back(L::Folder(u"Team"));
    source.push_back(L::Item(u"Team", u"One"));
    source.push_back(L::Item(u"Team", u"Two"));
    source[2]->locked = 1;
    QByteArray bytes;
    for (const auto& r : source)
        bytes += this->Bytes(*r);
    const QString path = this->WriteFile(QStringLiteral("Fps") + L::kFolderExt, bytes);

    // The records are appended after the two existing ones, so they start at index 2. The count of
    // 3 includes the folder record, and the locked flag of the second item survives.
    const ImportResult result = L::ImportFolder(this->library, path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.folder, "Fps_2");
    EXPECT_EQ(result.first_index, 2);
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(L::Folders(this->library), (QStringList{"Fps", "Fps_1", "Fps_2"}));
    EXPECT_EQ(L::Items(this->library, u"Fps_2"), (std::vector<int>{3, 4}));
    EXPECT_EQ(this->Name(3), "One");
    EXPECT_EQ(this->library[4]->locked, 1);
}

// However many folder records a folder file holds, the imported folder is listed once and its
// items are reachable under it.
TYPED_TEST(LibraryTwins, FolderImportEndsWithExactlyOneFolderRecord) {
    using L = Lib<TypeParam>;
    // folderAt marks which records in the file are folder records. expectedFolderIndex is where
    // the single folder record must sit among the imported ones.
    struct Case {
        const char* label;
        std::vector<bool> folderAt; // per record in the file
        int expectedFolderIndex;    // within the imported records
    };
    // With none, a folder record is added at the front. With first, the file's own folder record
    // stays at index 0. With several, the one at position 1 remains and the later one is dropped.
    // Each case ends with count equal to items plus one.
    const Case cases[] = {
        {"none", {false, false}, 0},
        {"first", {true, false, false}, 0},
        {"several", {false, true, false, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        this->library.clear();
        QByteArray bytes;
        int items = 0;
        for (bool isFolder : c.folderAt) {
            const auto r = isFolder ? L::Folder(u"Team") : L::Item(u"Team", u"x");
            items += isFolder ? 0 : 1;
            bytes += this->Bytes(*r);
        }
        const ImportResult result = L::ImportFolder(
            this->library, this->WriteFile(QStringLiteral("Pack") + L::kFolderExt, bytes));
        ASSERT_TRUE(result.ok());
        // The folder is named after the file, Pack, never after the Team stored in the records.
        EXPECT_EQ(L::Folders(this->library), QStringList{"Pack"});
        EXPECT_EQ(int(L::Items(this->library, u"Pack").size()), items);
        EXPECT_EQ(result.count, items + 1);
        EXPECT_TRUE(IsFolderRecord(*this->library[size_t(c.expectedFolderIndex)]));
    }
}

TYPED_TEST(LibraryTwins, MalformedExchangeFilesAreRefusedWithNothingChanged) {
    using L = Lib<TypeParam>;
    this->AddFolder(u"Fps");
    this->AddItem(u"Fps", u"Reload");
    const QByteArray before = this->LibraryBytes();
    const QByteArray item = this->Bytes(*L::Item(u"X", u"y"));
    const QByteArray folder = this->Bytes(*L::Folder(u"X"));
    // Builds an item whose is_folder field holds a raw kind value. The tests use 7 and -1 as kinds
    // the importer must refuse.
    auto withKind = [&](int32_t kind) {
        auto r = L::Item(u"X", u"y");
        r->is_folder = kind;
        return this->Bytes(*r);
    };

    struct Case {
        const char* label;
        QByteArray bytes;
        bool folderFile;
        ExchangeError expected;
    };
    // An item file must be exactly one record long. A folder record is refused as an item, with
    // kFolderRecord. An empty folder file gives kEmpty rather than kWrongSize, and a trailing
    // partial record gives kWrongSize. An unknown kind is refused in either kind of file.
    const Case cases[] = {
        {"item_empty", {}, false, ExchangeError::kWrongSize},
        {"item_short", item.left(item.size() - 1), false, ExchangeError::kWrongSize},
        {"item_long", item + '\0', false, ExchangeError::kWrongSize},
        {"item_two", item + item, false, ExchangeError::kWrongSize},
        {"item_is_folder", folder, false, ExchangeError::kFolderRecord},
        {"item_unknown_kind", withKind(7), false, ExchangeError::kUnknownRecordKind},
        {"folder_empty", {}, true, ExchangeError::kEmpty},
        {"folder_partial", folder + item.left(10), true, ExchangeError::kWrongSize},
        {"folder_unknown_kind", folder + withKind(-1), true, ExchangeError::kUnknownRecordKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = this->WriteFile(c.label, c.bytes);
        const ImportResult result = c.folderFile
                                        ? L::ImportFolder(this->library, path)
                                        : L::Import(this->library, path, QStringLiteral("Fps"));
        EXPECT_EQ(result.error, c.expected);
        EXPECT_FALSE(ExchangeErrorText(result.error).isEmpty());
        // Item files are also tried with no folder chosen, and they must give the same error.
        if (!c.folderFile) {
            EXPECT_EQ(L::Import(this->library, path, std::nullopt).error, c.expected);
        }
        // Every refusal leaves the library byte for byte as it was.
        EXPECT_EQ(this->LibraryBytes(), before);
    }
    EXPECT_EQ(L::Import(this->library, this->Path("missing"), std::nullopt).error,
              ExchangeError::kUnreadable);
    EXPECT_EQ(L::ImportFolder(this->library, this->Path("missing")).error,
              ExchangeError::kUnreadable);
    // A FIFO has no writer: opening it to read would wait for ever.
    const QString fifo = this->Path("fifo");
    // The FIFO is created with mode 0600. Both import paths must report kUnreadable instead of
    // blocking the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(L::Import(this->library, fifo, std::nullopt).error, ExchangeError::kUnreadable);
    EXPECT_EQ(L::ImportFolder(this->library, fifo).error, ExchangeError::kUnreadable);
    EXPECT_EQ(this->LibraryBytes(), before);
}

// The stored count of 255 exceeds the slot count. Both name fields are filled to their last
// character with no terminator.
TYPED_TEST(LibraryTwins, ImportBoundsCountsAndUnterminatedNames) {
    using L = Lib<TypeParam>;
    auto stored = L::Item(u"", u"");
    L::SetCount(*stored, 255);
    std::fill(std::begin(stored->folder_name), std::end(stored->folder_name), u'f');
    std::fill(std::begin(L::ItemName(*stored)), std::end(L::ItemName(*stored)), u'n');
    const QString path = this->WriteFile(QStringLiteral("odd") + L::kItemExt, this->Bytes(*stored));

    const ImportResult single = L::Import(this->library, path, std::nullopt);
    ASSERT_TRUE(single.ok());
    const TypeParam& item = *this->library[size_t(single.item_index)];
    // The count is cut to kMaxCount. Each name is read as kNameMaxChars characters, and the
    // imported folder field gets a terminating zero at index kNameMaxChars.
    EXPECT_EQ(L::Count(item), L::kMaxCount);
    EXPECT_EQ(single.folder, QString(kNameMaxChars, 'f'));
    EXPECT_EQ(this->Name(single.item_index), QString(kNameMaxChars, 'n'));
    EXPECT_EQ(item.folder_name[kNameMaxChars], u'\0');

    // A folder file holding just this item is bounded the same way. The item is the last record
    // appended, after the folder record the import adds.
    const ImportResult folder =
        L::ImportFolder(this->library, this->WriteFile(QStringLiteral("pack") + L::kFolderExt,
                                                       this->Bytes(*stored)));
    ASSERT_TRUE(folder.ok());
    const int last = int(this->library.size()) - 1;
    EXPECT_EQ(L::Count(*this->library[size_t(last)]), L::kMaxCount);
    EXPECT_EQ(this->Name(last), QString(kNameMaxChars, 'n'));
}

} // namespace
} // namespace clicksmith
