// clicksmithctl's JSON forms: any text is encoded or refused with a message; what encodes,
// decodes back to the same JSON's bytes.

#include "fuzz_common.h"

#include "tools/record_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

using namespace clicksmith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    const QJsonObject json = document.object();
    QString error;
    std::vector<FileKind> kinds;
    // With a "kind" member, the input is tried only as that kind. An unknown kind must come with a
    // message, and in that case no kind is tried at all.
    if (json.contains(QLatin1String("kind"))) {
        if (auto named = FileKindOfJson(json.value(QLatin1String("kind")), error))
            kinds.push_back(*named);
        else if (error.isEmpty())
            std::abort();
    } else {
        // Without a "kind" member, the same object is tried as every file kind, so one input
        // exercises each encoder.
        for (const QString& name : FileKindNames())
            kinds.push_back(*FileKindByName(name));
    }
    for (const FileKind& kind : kinds) {
        const auto encoded = EncodeFile(json, kind, error);
        if (!encoded) {
            if (error.isEmpty())
                std::abort();
            continue;
        }
        // This is the round trip: bytes that encode must decode, and encoding the decoded JSON
        // again must give exactly the same bytes. That holds encode and decode to agreement on
        // every field.
        const auto decoded = DecodeFile(*encoded, kind, error);
        if (!decoded)
            std::abort();
        const auto again = EncodeFile(*decoded, kind, error);
        if (!again || *again != *encoded)
            std::abort();
    }
    return 0;
}
