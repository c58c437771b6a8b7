// Records and record lists: every file kind's reader (profile.bin, .pbin, Data.bin, macro.bin,
// .mbin(s), gun.bin, .gbin(s)) on the same bytes, and the split into whole records.

#include "fuzz_common.h"

#include "config/record_file.h"
#include "tools/record_json.h"

#include <QJsonDocument>

#include <cstdlib>

using namespace clicksmith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : FileKindNames()) {
        const FileKind kind = *FileKindByName(name);
        QString error;
        const auto json = DecodeFile(bytes, kind, error);
        if (!json) {
            if (error.isEmpty())
                std::abort(); // a refusal always says why
            continue;
        }
        // What decode prints, encode takes back to the same bytes.
        const auto again = EncodeFile(*json, kind, error);
        if (!again || *again != bytes)
            std::abort();
    }
    ProfileList profiles;
    MacroLibrary macros;
    GunLibrary guns;
    const qint64 dropped = AppendRecords(bytes, profiles, QStringLiteral("fuzz")) +
                           AppendRecords(bytes, macros, QStringLiteral("fuzz")) +
                           AppendRecords(bytes, guns, QStringLiteral("fuzz"));
    if (dropped < 0)
        std::abort();
    return 0;
}
