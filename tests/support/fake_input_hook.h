#pragma once

// An input hook that records what is asked of it and delivers keys the way the plug-in does:
// through the callback and target it was installed with.

#include "pagekit/input_hook.h"

#include <QStringList>

namespace clicksmith::test {

class FakeInputHook final : public InputHook {
public:
    struct Log {
        QStringList calls;
        HookPostFn post = nullptr;
        void* target = nullptr;
    };

    explicit FakeInputHook(Log& log, bool available = true, bool installs = true)
        : m_log(log), m_available(available), m_installs(installs) {}

    bool isAvailable() const override { return m_available; }
    QString errorString() const override { return m_available ? QString() : "no plug-in"; }
    bool installhook(HookPostFn post, void* target) override {
        m_log.calls << "installhook";
        if (!m_installs)
            return false;
        m_log.post = post;
        m_log.target = target;
        return true;
    }
    void removehook() override {
        m_log.calls << "removehook";
        m_log.post = nullptr;
    }
    void enablehook(bool on) override { m_log.calls << QStringLiteral("enablehook(%1)").arg(on); }
    bool installmousehook(HookPostFn, void*) override {
        m_log.calls << "installmousehook";
        return true;
    }
    void removemousehook() override { m_log.calls << "removemousehook"; }
    void enablemousehook(bool on) override {
        m_log.calls << QStringLiteral("enablemousehook(%1)").arg(on);
    }

private:
    Log& m_log;
    bool m_available;
    bool m_installs;
};

// A key event from the installed hook; false when no hook is installed.
inline bool HookDeliversKey(const FakeInputHook::Log& log, int virtualKey, bool release) {
    if (!log.post)
        return false;
    log.post(log.target, kHookKeyMessage, virtualKey, release ? 1 : 0);
    return true;
}

} // namespace clicksmith::test
