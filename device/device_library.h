#pragma once

// The binding of a device-access plug-in: the eleven operations of plugin_abi.h behind one C++
// interface. A plug-in that cannot be loaded leaves a binding that answers 0 to everything, so the
// rest of the program simply sees no mouse.

#include "device/device_io.h"
#include "device/plugin_abi.h"

#include <QLibrary>
#include <QString>

#include <memory>

namespace clicksmith {

// The eleven device operations; the report calls come from DeviceChannel. Non-zero is success.
// Implementations accept calls from the UI thread and the apply worker.
class DeviceAccess : public DeviceChannel {
public:
    virtual int Set_VIDPID(int vendorId, int productId) = 0;
    virtual int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) = 0;
    virtual int Close_DevMonitor() = 0;
    virtual int Open_FeatureDevice() = 0;
    virtual int Close_FeatureDevice() = 0;
    virtual int Open_ReportDevice() = 0;
    virtual int Close_ReportDevice() = 0;
    virtual int ReadUSB(DataReport& data) = 0;
};

// Answers 0 to everything: the device side of a program without a plug-in.
class NoDevice final : public DeviceAccess {
public:
    int SetFeature(FeatureReport&) override { return 0; }
    int GetFeature(FeatureReport&) override { return 0; }
    int WriteUSB(DataReport&) override { return 0; }
    int Set_VIDPID(int, int) override { return 0; }
    int Open_DevMonitor(ClicksmithPostFn, void*, int, int) override { return 0; }
    int Close_DevMonitor() override { return 0; }
    int Open_FeatureDevice() override { return 0; }
    int Close_FeatureDevice() override { return 0; }
    int Open_ReportDevice() override { return 0; }
    int Close_ReportDevice() override { return 0; }
    int ReadUSB(DataReport&) override { return 0; }
};

class DeviceLibrary final : public DeviceAccess {
public:
    // Loads the plug-in at `path`. On any failure (no file, not loadable, an export missing,
    // another ABI version) the binding is not loaded and one warning says why.
    explicit DeviceLibrary(const QString& path);
    ~DeviceLibrary() override;
    DeviceLibrary(const DeviceLibrary&) = delete;
    DeviceLibrary& operator=(const DeviceLibrary&) = delete;

    // The plug-in file CLICKSMITH_DEVICE asks for: "sim" or "hid" (the default), any case. Empty
    // for another value.
    static QString ChosenFileName();
    // Loads the chosen plug-in from `folder` (the install folder). An unknown CLICKSMITH_DEVICE
    // value gives a binding that is not loaded, with one warning.
    static std::unique_ptr<DeviceLibrary> LoadChosen(const QString& folder);

    bool isLoaded() const { return loaded_; }
    QString path() const { return path_; }
    // The plug-in's own text of its last failure; empty when not loaded.
    QString lastError() const override;
    // Any further export of the plug-in (the virtual mouse's controls); null when absent.
    QFunctionPointer resolve(const char* name);

    int SetFeature(FeatureReport& wire) override;
    int GetFeature(FeatureReport& wire) override;
    int WriteUSB(DataReport& data) override;
    int Set_VIDPID(int vendorId, int productId) override;
    int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg, int stateMsg) override;
    int Close_DevMonitor() override;
    int Open_FeatureDevice() override;
    int Close_FeatureDevice() override;
    int Open_ReportDevice() override;
    int Close_ReportDevice() override;
    int ReadUSB(DataReport& data) override;

private:
    struct Exports;
    DeviceLibrary(); // not loaded
    bool bind();

    QString path_;
    QLibrary library_;
    std::unique_ptr<Exports> exports_;
    bool loaded_ = false;
};

} // namespace clicksmith
