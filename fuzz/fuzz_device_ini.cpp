// Data.ini: the values and the problems of any text, and the private-profile lookups.

#include "fuzz_common.h"

#include "config/device_description.h"
#include "config/ini_reader.h"

#include <cstdlib>

using namespace clicksmith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DeviceDescriptionFile file = ParseDeviceDescription(bytes);
    for (const QString& problem : file.describe())
        if (!problem.startsWith(QLatin1String("line ")))
            std::abort(); // every problem names its line
    if (file.values.password.size() >= IniFile::kStringBufferChars)
        std::abort();
    const auto key = file.values.scramblingKey();
    (void)key;
    return 0;
}
