// Menu files: any bytes build a menu or are refused with a message.

#include "fuzz_common.h"

#include "platform/ui/popup_menu.h"

#include <QApplication>

#include <cstdlib>

using namespace clicksmith;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (!PopupMenu::check(bytes, &error) && error.isEmpty())
        std::abort();
    return 0;
}
