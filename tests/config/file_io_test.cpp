// Whole-file reading with its limit and its reasons, writing files together, the protection of a
// file that could not be read, and the folder flushed after a rename.

#include "config/file_io.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace clicksmith;

namespace {

using Status = FileContents::Status;
using Reason = ReadFailure::Reason;

class Files : public testing::Test {
protected:
    // Every path lies in the fixture's own temporary folder, so each test starts from an empty
    // folder.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Creates or truncates `name` and fails unless every byte was written.
    void put(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Turns fixed bytes into a body for the write functions. The lambda holds its own copy of the
    // bytes, so it can run after the caller's temporary is gone, and it reports WriteAll's result
    // as the body's success.
    static std::function<bool(QIODevice&)> Writes(const QByteArray& bytes) {
        return [bytes](QIODevice& out) {
            return WriteAll(out, bytes.constData(), bytes.size());
        };
    }

    // Reads back through ReadWholeFile with the record limit. A failed read yields a marker text,
    // so a comparison shows the failure instead of an empty array.
    QByteArray contents(const QString& name) const {
        const FileContents read = ReadWholeFile(path(name), kMaxRecordFileBytes);
        return read.isRead() ? read.bytes : QByteArray("<not read>");
    }

    QTemporaryDir dir_;
};

// One reading scenario. `make` prepares the path (the Missing case does nothing), and `reason` is
// compared only when the expected status is Unreadable.
struct ReadCase {
    const char* name;
    std::function<void(const QString& path)> make;
    qint64 limit;
    Status status;
    Reason reason;
};

class ReadWhole : public Files, public testing::WithParamInterface<ReadCase> {};

// Each case builds its file at the same path and reads it once with its own limit. For a refused
// file it also checks that no bytes come back and that the description has the fixed prefix.
TEST_P(ReadWhole, TellsMissingFromUnreadableAndNeverBlocks) {
    const QString file = path("file");
    GetParam().make(file);
    const FileContents read = ReadWholeFile(file, GetParam().limit);
    EXPECT_EQ(read.status, GetParam().status);
    if (GetParam().status == Status::Unreadable) {
        EXPECT_EQ(read.failure.reason, GetParam().reason);
        EXPECT_TRUE(read.bytes.isEmpty()) << "nothing of a refused file is kept";
        EXPECT_TRUE(read.failure.describe().startsWith("cannot be read: "));
    }
}

// Creates or truncates the file and sets its length; size 0 gives an empty file.
void Write(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size)); // sparse: a large file costs no disk
}

// The limit is inclusive: 16 bytes against a limit of 16 is read, and 17 is TooLarge. A folder, a
// FIFO with no writer and a link to an endless device are all NotAFile, so the read must neither
// wait on them nor read them. A link with no target counts as Missing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadWhole,
    testing::Values(
        ReadCase{"Missing", [](const QString&) {}, 16, Status::Missing, {}},
        ReadCase{"Empty", [](const QString& p) { Write(p, 0); }, 16, Status::Read, {}},
        ReadCase{"ExactlyAtTheLimit", [](const QString& p) { Write(p, 16); }, 16, Status::Read, {}},
        ReadCase{"OneByteOverTheLimit", [](const QString& p) { Write(p, 17); }, 16,
                 Status::Unreadable, Reason::TooLarge},
        ReadCase{"LargerThanTheRecordLimit",
                 [](const QString& p) { Write(p, kMaxRecordFileBytes + 1); }, kMaxRecordFileBytes,
                 Status::Unreadable, Reason::TooLarge},
        ReadCase{"AFolder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, 16,
                 Status::Unreadable, Reason::NotAFile},
        ReadCase{"AFifoWithoutWriter",
                 [](const QString& p) {
                     ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
                 },
                 16, Status::Unreadable, Reason::NotAFile},
        ReadCase{"ALinkToAnEndlessDevice",
                 [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); }, 16,
                 Status::Unreadable, Reason::NotAFile},
        ReadCase{"ALinkToNothing",
                 [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".gone", p)); },
                 16,
                 Status::Missing,
                 {}}),
    test::CaseName{});

// How ReadWholeFile sees `path` as a user without root's rights: as root, from a child process
// that became nobody; otherwise in this process.
int ReasonAsAUser(const QString& path) {
    // Gives the reason as an int, or -1 when the read did not fail.
    const auto reason = [&] {
        const FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
        return read.isUnreadable() ? int(read.failure.reason) : -1;
    };
    if (::geteuid() != 0)
        return reason();
    // The check runs in a child because a process that gives up root cannot take it back, and the
    // parent keeps root for the other tests.
    const pid_t child = ::fork();
    if (child == 0) {
        // Exits with reason + 1, so -1 (not refused) becomes exit status 0 and no status is
        // negative. If dropping rights fails, the child exits with 99, which the parent reports as
        // 98.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
        ::_exit(reason() + 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Undoes the +1; -2 means the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : -2;
}

TEST_F(Files, AFileWithoutReadPermissionIsUnreadableNotMissing) {
    // The folder is opened to all users so the unprivileged child can reach the file. The file is
    // then made write-only for its owner (0200), so it exists but cannot be read.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    put("profile.bin", "three profiles");
    ASSERT_EQ(::chmod(QFile::encodeName(path("profile.bin")).constData(), 0200), 0);
    EXPECT_EQ(ReasonAsAUser(path("profile.bin")), int(Reason::NoAccess));
}

TEST_F(Files, FilesWrittenTogetherAreAllReplacedOrNoneIs) {
    put("profile.bin", "old list");
    put("Data.bin", "old sel");
    // Data.bin cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(path("blocked")));
    // The second target is a folder, so its replacement fails and the first file, already
    // replaced, must get its old content back.
    EXPECT_FALSE(WriteFilesTogether(
        {{path("profile.bin"), Writes("new list")}, {path("blocked"), Writes("new sel")}}))
        << "the second cannot be written";
    EXPECT_EQ(contents("profile.bin"), "old list") << "the first file got its content back";

    EXPECT_FALSE(WriteFilesTogether({{path("profile.bin"), Writes("new list")},
                                     {path("Data.bin"),
                                      [](QIODevice& out) {
                                          // The body returns write() < 0, which is false when the
                                          // write succeeds, so the body reports failure.
                                          return out.write("half") < 0;
                                      }}}))
        << "a body that fails abandons the group before any rename";
    EXPECT_EQ(contents("profile.bin"), "old list");
    EXPECT_EQ(contents("Data.bin"), "old sel");

    EXPECT_TRUE(WriteFilesTogether(
        {{path("profile.bin"), Writes("new list")}, {path("Data.bin"), Writes("new sel")}}));
    EXPECT_EQ(contents("profile.bin"), "new list");
    EXPECT_EQ(contents("Data.bin"), "new sel");
    // QDir::Files leaves out the `blocked` folder, and the names come in the QDir's default name
    // order.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), (QStringList{"Data.bin", "profile.bin"}))
        << "no temporary file is left behind";
}

TEST_F(Files, AProtectedFileIsNotReplacedUntilAllowed) {
    put("macro.bin", "unreadable at start");
    // Protection is set through `sub/..` and checked on the plain path, so it must match paths
    // after normalizing; `sub` need not exist.
    ProtectFromReplacing(path("sub/../macro.bin"));
    EXPECT_TRUE(IsProtectedFromReplacing(path("macro.bin")));
    EXPECT_FALSE(WriteFileAtomically(path("macro.bin"), Writes("empty library")));
    // macro.bin comes after other.bin, so the group must be refused before anything is written,
    // not when its turn comes.
    EXPECT_FALSE(WriteFilesTogether(
        {{path("other.bin"), Writes("x")}, {path("macro.bin"), Writes("empty library")}}));
    EXPECT_EQ(contents("macro.bin"), "unreadable at start");
    EXPECT_FALSE(QFile::exists(path("other.bin"))) << "the group is refused whole";

    AllowReplacing(path("macro.bin"));
    EXPECT_TRUE(WriteFileAtomically(path("macro.bin"), Writes("the user chose")));
    EXPECT_EQ(contents("macro.bin"), "the user chose");
}

TEST_F(Files, TheFolderIsFlushedAfterEachRename) {
    // Counts are taken relative to the start, so earlier writes in the process do not matter.
    const qint64 before = FolderSyncCount();
    ASSERT_TRUE(WriteFileAtomically(path("Data.bin"), Writes("12345678")));
    EXPECT_EQ(FolderSyncCount(), before + 1);
    ASSERT_TRUE(WriteFilesTogether(
        {{path("profile.bin"), Writes("list")}, {path("Data.bin"), Writes("87654321")}}));
    // The group renames two files, adding two flushes: 1 + 2 = 3.
    EXPECT_EQ(FolderSyncCount(), before + 3);
    EXPECT_FALSE(WriteFileAtomically(path("a"), [](QIODevice&) { return false; }));
    EXPECT_EQ(FolderSyncCount(), before + 3) << "an abandoned write renames nothing";
}

} // namespace
