/*
 * Tests the fixed-size record file helpers, starting with AppendRecords, which splits a byte
 * buffer into whole records and returns how many tail bytes were left over. It also tests
 * WriteRecords, which must report a device that stops accepting bytes. The atomic writer must
 * either replace a file whole or leave the old one as it was. FailingDevice and the byte helpers
 * give these cases controlled input, and AtomicWrite gives each test its own temporary folder.
 */
#include "config/record_file.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace clicksmith;

namespace {

// Accepts `limit` bytes, then fails every write.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    qint64 written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that straddles the limit is accepted up to the remaining room, and the next write
    // returns -1; with a limit of 0 the very first write fails.
    qint64 writeData(const char*, qint64 size) override {
        const qint64 room = limit_ - written_;
        if (room <= 0)
            return -1;
        const qint64 n = std::min(size, room);
        written_ += n;
        return n;
    }

private:
    qint64 limit_;
    qint64 written_ = 0;
};

// The values repeat only every 256 bytes, and 256 does not divide the 576-byte record size the
// cases use, so a record copied from the wrong offset fails the memcmp.
QByteArray Pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct SplitCase {
    qint64 size;
    size_t records;
    qint64 dropped;
};

class SplitIntoRecords : public testing::TestWithParam<SplitCase> {};

// Each kept record must equal the bytes at its own offset, i * sizeof(GunRecord), and the return
// value must be the count of tail bytes that made no record.
TEST_P(SplitIntoRecords, KeepsWholeRecordsAndDropsThePartialTail) {
    const QByteArray bytes = Pattern(GetParam().size);
    GunLibrary list;
    EXPECT_EQ(AppendRecords(bytes, list, QStringLiteral("test")), GetParam().dropped);
    ASSERT_EQ(list.size(), GetParam().records);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(std::memcmp(list[i].get(), bytes.constData() + i * sizeof(GunRecord),
                              sizeof(GunRecord)),
                  0);
}

// The sizes sit around one record boundary (575, 576, 577) and at three records, with and without
// a 575-byte tail; 3 * 576 + 575 keeps 3 records and drops 575 bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SplitIntoRecords,
    testing::Values(SplitCase{0, 0, 0}, SplitCase{1, 0, 1}, SplitCase{575, 0, 575},
                    SplitCase{576, 1, 0}, SplitCase{577, 1, 1}, SplitCase{3 * 576, 3, 0},
                    SplitCase{3 * 576 + 575, 3, 575}),
    test::NamedBy([](const SplitCase& c) { return std::to_string(c.size) + "Bytes"; }));

TEST(WriteRecords, ReportsADeviceThatFailsPartWay) {
    MacroLibrary list;
    for (int i = 0; i < 3; ++i)
        list.push_back(NewZeroedRecord<MacroRecord>());
    // Each limit stops the output before all three 856-byte records are out: nothing, one byte,
    // exactly one record, and one byte short of three records. Each of these must be reported as a
    // failure.
    for (const qint64 limit : {qint64(0), qint64(1), qint64(856), qint64(2 * 856 + 855)}) {
        FailingDevice device(limit);
        EXPECT_FALSE(WriteRecords(device, list)) << "limit " << limit;
    }
    // With room for exactly three records the write succeeds and the device has taken every byte.
    FailingDevice roomy(3 * 856);
    EXPECT_TRUE(WriteRecords(roomy, list));
    EXPECT_EQ(roomy.written(), 3 * 856);
}

class AtomicWrite : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(AtomicWrite, AnAbandonedWriteKeepsThePreviousFile) {
    const QString file = path("profile.bin");
    const QByteArray previous = Pattern(100);
    ASSERT_TRUE(WriteBytes(file, previous));
    // The writer callback returns false after writing something, which must abandon the output so
    // that the 100-byte file read next is unchanged.
    EXPECT_FALSE(WriteFileAtomically(file, [](QIODevice& out) {
        out.write("partial");
        return false;
    }));
    EXPECT_EQ(ReadFileBytes(file), previous);
}

TEST_F(AtomicWrite, AFolderThatIsAFileFailsAndKeepsTheFile) {
    // Tests run as root, so a read-only folder would not stop the write; a file in the place of
    // the folder does.
    const QString blocker = path("Data");
    ASSERT_TRUE(WriteBytes(blocker, "not a folder"));
    // The parent path is an ordinary file, so the folder for gun.bin cannot be made, and the
    // blocking file must keep its content.
    EXPECT_FALSE(SaveRecordFile(blocker + "/gun.bin", GunLibrary{}));
    EXPECT_EQ(ReadFileBytes(blocker), QByteArray("not a folder"));
}

TEST_F(AtomicWrite, ReplacesTheWholeFileAndCreatesMissingFolders) {
    const QString file = path("a/b/gun.bin");
    GunLibrary list;
    list.push_back(NewZeroedRecord<GunRecord>());
    list.push_back(NewZeroedRecord<GunRecord>());
    ASSERT_TRUE(SaveRecordFile(file, list));
    // Saving the shorter list must shrink the file to one record; overwriting only the front of
    // the old two-record file would leave 1152 bytes.
    list.pop_back();
    ASSERT_TRUE(SaveRecordFile(file, list));
    EXPECT_EQ(QFileInfo(file).size(), 576);
    GunLibrary loaded;
    EXPECT_TRUE(LoadRecordFile(file, loaded));
    EXPECT_EQ(loaded.size(), 1u);
    // A file that does not exist loads as false.
    EXPECT_FALSE(LoadRecordFile(path("missing.bin"), loaded));
}

} // namespace
