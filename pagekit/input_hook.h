#pragma once

// The input-hook plug-in as its users need it: the keyboard and mouse hooks of the C interface in
// plugins/inputhook-x11/inputhook_abi.h. A plug-in that is missing, lacks an operation or has
// another interface version is "unavailable": its operations then do nothing, and callers are
// expected to ask isAvailable() first and tell the user that input cannot be captured.

#include "plugins/inputhook-x11/inputhook_abi.h"

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace clicksmith {

using HookPostFn = ClicksmithPostFn;

// wParam: virtual key; lParam: 0 press, else release.
inline constexpr int kHookKeyMessage = CLICKSMITH_HOOK_KEY_MSG;
// wParam: mouse message; lParam: extra button, wheel.
inline constexpr int kHookMouseMessage = CLICKSMITH_HOOK_MOUSE_MSG;

class InputHook {
public:
    virtual ~InputHook() = default;

    virtual bool isAvailable() const = 0;
    // Why input cannot be captured: the load failure, or the plug-in's last error.
    virtual QString errorString() const = 0;

    // True when the plug-in installed the hook; false when it could not (no display, say).
    virtual bool installhook(HookPostFn post, void* target) = 0;
    virtual void removehook() = 0;
    virtual void enablehook(bool on) = 0;
    virtual bool installmousehook(HookPostFn post, void* target) = 0;
    virtual void removemousehook() = 0;
    virtual void enablemousehook(bool on) = 0;

    // Inside a callback: the time the input system gave the event being posted (the X server's
    // milliseconds); nothing when the plug-in cannot tell.
    virtual std::optional<uint32_t> eventTime() const { return std::nullopt; }
};

class InputHookLibrary final : public InputHook {
public:
    static constexpr char kFileName[] = "libclicksmith-inputhook-x11.so";

    // The plug-in beside the other plug-ins (DataPaths::PluginFolder).
    static QString DefaultPath();
    static std::unique_ptr<InputHookLibrary> LoadDefault();

    explicit InputHookLibrary(const QString& path);
    ~InputHookLibrary() override;
    InputHookLibrary(const InputHookLibrary&) = delete;
    InputHookLibrary& operator=(const InputHookLibrary&) = delete;

    bool isAvailable() const override { return m_loaded; }
    QString errorString() const override;

    bool installhook(HookPostFn post, void* target) override;
    void removehook() override;
    void enablehook(bool on) override;
    bool installmousehook(HookPostFn post, void* target) override;
    void removemousehook() override;
    void enablemousehook(bool on) override;
    std::optional<uint32_t> eventTime() const override;

private:
    struct Exports;
    bool bind();

    QLibrary m_library;
    std::unique_ptr<Exports> m_exports;
    bool m_loaded = false;
    QString m_error;
};

} // namespace clicksmith
