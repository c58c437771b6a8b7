/*
 * Loads a device-access shared library with QLibrary, looks up its exported C functions by name
 * into a private table, and forwards each DeviceAccess call to them. The public constructor ends
 * in one of two states: every export bound with the ABI version accepted, or loaded_ false with
 * the table cleared. Every forwarding method checks loaded_ first and answers 0, empty text or
 * null otherwise, so callers never test for a missing plug-in. LoadChosen takes the file name from
 * CLICKSMITH_DEVICE through ChosenFileName and joins it to the given folder.
 */
#include "device/device_library.h"

#include "config/log.h"
#include "config/plugin_exports.h"

#include <QDir>
#include <QFileInfo>

namespace clicksmith {

namespace {

using ErrorFn = const char* (*)();
using VidPidFn = int (*)(int, int);
using MonitorFn = int (*)(ClicksmithPostFn, void*, int, int);
using VoidFn = int (*)();
using ReportFn = int (*)(unsigned char*, int);

} // namespace

// The function table that bind fills; it is defined only here, so the header holds it as an
// incomplete type through exports_. Every pointer is null until bound.
struct DeviceLibrary::Exports {
    ErrorFn lastError = nullptr;
    VidPidFn setVidPid = nullptr;
    MonitorFn openMonitor = nullptr;
    VoidFn closeMonitor = nullptr;
    VoidFn openFeature = nullptr;
    VoidFn closeFeature = nullptr;
    ReportFn setFeature = nullptr;
    ReportFn getFeature = nullptr;
    VoidFn openReport = nullptr;
    VoidFn closeReport = nullptr;
    ReportFn writeUsb = nullptr;
    ReportFn readUsb = nullptr;
};

// Allocates an empty table and leaves loaded_ false. The public constructor delegates here first,
// so exports_ is never null, even in the binding LoadChosen builds for an unknown choice.
DeviceLibrary::DeviceLibrary() : exports_(std::make_unique<Exports>()) {}

DeviceLibrary::DeviceLibrary(const QString& path) : DeviceLibrary() {
    path_ = path;
    // Checked before loading, so a missing file gets its own warning rather than the loader's
    // error text.
    if (!QFileInfo::exists(path)) {
        qCWarning(lcDevice).noquote() << "device plug-in not found:" << path;
        return;
    }
    library_.setFileName(path);
    // Never unloaded: a plug-in's own threads may still be running when the binding goes away.
    library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library_.load()) {
        qCWarning(lcDevice).noquote()
            << "cannot load device plug-in" << path << ":" << library_.errorString();
        return;
    }
    loaded_ = bind();
    // A failed bind may have set some pointers; resetting the whole table keeps it in line with
    // loaded_ being false.
    if (!loaded_) {
        *exports_ = Exports{};
        library_.unload();
    }
}

// Not unloaded on purpose (see PreventUnloadHint); QLibrary leaves the file mapped.
DeviceLibrary::~DeviceLibrary() = default;

// Every lookup is made before anything is judged, so problem can see all of them at once. A
// non-empty text from problem (a missing export or a version other than
// CLICKSMITH_DEVICE_ABI_VERSION) is logged once and makes the result false.
bool DeviceLibrary::bind() {
    PluginExports exports(library_);
    PluginExports::VersionFn version = nullptr;
    exports.find(version, "Clicksmith_DeviceAbiVersion");
    exports.find(exports_->lastError, "Clicksmith_DeviceLastError");
    exports.find(exports_->setVidPid, "Set_VIDPID");
    exports.find(exports_->openMonitor, "Open_DevMonitor");
    exports.find(exports_->closeMonitor, "Close_DevMonitor");
    exports.find(exports_->openFeature, "Open_FeatureDevice");
    exports.find(exports_->closeFeature, "Close_FeatureDevice");
    exports.find(exports_->setFeature, "SetFeature");
    exports.find(exports_->getFeature, "GetFeature");
    exports.find(exports_->openReport, "Open_ReportDevice");
    exports.find(exports_->closeReport, "Close_ReportDevice");
    exports.find(exports_->writeUsb, "WriteUSB");
    exports.find(exports_->readUsb, "ReadUSB");
    const QString problem =
        exports.problem(QStringLiteral("device plug-in"), version, CLICKSMITH_DEVICE_ABI_VERSION);
    if (!problem.isEmpty())
        qCWarning(lcDevice).noquote() << problem;
    return problem.isEmpty();
}

QString DeviceLibrary::ChosenFileName() {
    // The default applies only when the variable is unset; a variable set to empty text comes back
    // empty, and the isEmpty test below also maps that to hid. For example, "SIM" gives the sim
    // file, while "usb" gives empty text.
    const QString choice = qEnvironmentVariable("CLICKSMITH_DEVICE", QStringLiteral("hid"));
    if (choice.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libclicksmith-device-sim.so");
    if (choice.isEmpty() || choice.compare(QLatin1String("hid"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("libclicksmith-device-hid.so");
    return {};
}

std::unique_ptr<DeviceLibrary> DeviceLibrary::LoadChosen(const QString& folder) {
    const QString file = ChosenFileName();
    if (file.isEmpty()) {
        qCWarning(lcDevice).noquote()
            << "CLICKSMITH_DEVICE is" << qEnvironmentVariable("CLICKSMITH_DEVICE")
            << "but must be sim or hid: no device plug-in loaded";
        // std::make_unique cannot reach the private constructor, so the binding is built with new.
        return std::unique_ptr<DeviceLibrary>(new DeviceLibrary());
    }
    return std::make_unique<DeviceLibrary>(QDir(folder).filePath(file));
}

QString DeviceLibrary::lastError() const {
    if (!loaded_)
        return {};
    // loaded_ means bind found this export, so the pointer is not null here. Null text from the
    // plug-in becomes an empty QString.
    const char* text = exports_->lastError();
    return text ? QString::fromUtf8(text) : QString();
}

QFunctionPointer DeviceLibrary::resolve(const char* name) {
    return loaded_ ? library_.resolve(name) : nullptr;
}

int DeviceLibrary::SetFeature(FeatureReport& wire) {
    // The buffer is passed in place with its length: 8 for feature reports, 32 for data reports.
    // GetFeature and ReadUSB fill the same buffer.
    return loaded_ ? exports_->setFeature(wire.data(), int(wire.size())) : 0;
}

int DeviceLibrary::GetFeature(FeatureReport& wire) {
    return loaded_ ? exports_->getFeature(wire.data(), int(wire.size())) : 0;
}

int DeviceLibrary::WriteUSB(DataReport& data) {
    return loaded_ ? exports_->writeUsb(data.data(), int(data.size())) : 0;
}

int DeviceLibrary::ReadUSB(DataReport& data) {
    return loaded_ ? exports_->readUsb(data.data(), int(data.size())) : 0;
}

int DeviceLibrary::Set_VIDPID(int vendorId, int productId) {
    return loaded_ ? exports_->setVidPid(vendorId, productId) : 0;
}

int DeviceLibrary::Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) {
    return loaded_ ? exports_->openMonitor(post, target, dataMsg, stateMsg) : 0;
}

int DeviceLibrary::Close_DevMonitor() {
    return loaded_ ? exports_->closeMonitor() : 0;
}

int DeviceLibrary::Open_FeatureDevice() {
    return loaded_ ? exports_->openFeature() : 0;
}

int DeviceLibrary::Close_FeatureDevice() {
    return loaded_ ? exports_->closeFeature() : 0;
}

int DeviceLibrary::Open_ReportDevice() {
    return loaded_ ? exports_->openReport() : 0;
}

int DeviceLibrary::Close_ReportDevice() {
    return loaded_ ? exports_->closeReport() : 0;
}

} // namespace clicksmith
