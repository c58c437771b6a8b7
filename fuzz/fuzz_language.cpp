// lan.xml: any bytes load or are refused with a message; a missing key shows as itself.

#include "fuzz_common.h"

#include "platform/ui/language.h"

#include <cstdlib>

using namespace clicksmith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Language language;
    const bool loaded = language.loadData(bytes, QStringLiteral("fuzz"));
    if (!loaded && language.errorString().isEmpty())
        std::abort();
    // A lookup never fails, whatever was loaded; a missing key shows as itself.
    if (!language.contains(QStringLiteral("no_such_key_text")) &&
        language.text(QStringLiteral("no_such_key_text")) != QLatin1String("no_such_key_text"))
        std::abort();
    return 0;
}
