#include "pagekit/input_hook.h"

#include "config/paths.h"
#include "config/plugin_exports.h"
#include "plugins/inputhook-x11/inputhook_abi.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace clicksmith {

namespace {

Q_LOGGING_CATEGORY(lcInputHook, "clicksmith.inputhook")

using ErrorFn = const char* (*)();
using InstallFn = int (*)(ClicksmithPostFn, void*);
using RemoveFn = int (*)();
using EnableFn = int (*)(int);
using EventTimeFn = int (*)(uint32_t*);

} // namespace

struct InputHookLibrary::Exports {
    ErrorFn lastError = nullptr;
    InstallFn installhook = nullptr;
    RemoveFn removehook = nullptr;
    EnableFn enablehook = nullptr;
    InstallFn installmousehook = nullptr;
    RemoveFn removemousehook = nullptr;
    EnableFn enablemousehook = nullptr;
    EventTimeFn eventTime = nullptr; // optional: older plug-ins lack it
};

QString InputHookLibrary::DefaultPath() {
    return QDir(DataPaths::PluginFolder()).filePath(QLatin1String(kFileName));
}

std::unique_ptr<InputHookLibrary> InputHookLibrary::LoadDefault() {
    return std::make_unique<InputHookLibrary>(DefaultPath());
}

InputHookLibrary::InputHookLibrary(const QString& path) : m_exports(std::make_unique<Exports>()) {
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("input-hook plug-in not found: %1").arg(path);
        qCWarning(lcInputHook).noquote() << m_error;
        return;
    }
    m_library.setFileName(path);
    // Never unloaded: the plug-in's reader thread may outlive a quick release.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!m_library.load()) {
        m_error = QStringLiteral("cannot load input-hook plug-in %1: %2")
                      .arg(path, m_library.errorString());
        qCWarning(lcInputHook).noquote() << m_error;
        return;
    }
    m_loaded = bind();
    if (!m_loaded) {
        *m_exports = Exports{};
        qCWarning(lcInputHook).noquote() << m_error;
    }
}

InputHookLibrary::~InputHookLibrary() = default;

bool InputHookLibrary::bind() {
    PluginExports exports(m_library);
    PluginExports::VersionFn version = nullptr;
    exports.find(version, "Clicksmith_InputHookAbiVersion");
    exports.find(m_exports->lastError, "Clicksmith_InputHookLastError");
    exports.find(m_exports->installhook, "installhook");
    exports.find(m_exports->removehook, "removehook");
    exports.find(m_exports->enablehook, "enablehook");
    exports.find(m_exports->installmousehook, "installmousehook");
    exports.find(m_exports->removemousehook, "removemousehook");
    exports.find(m_exports->enablemousehook, "enablemousehook");
    m_error = exports.problem(QStringLiteral("input-hook plug-in"), version,
                              CLICKSMITH_INPUTHOOK_ABI_VERSION);
    m_exports->eventTime =
        reinterpret_cast<EventTimeFn>(m_library.resolve("Clicksmith_InputHookEventTime"));
    return m_error.isEmpty();
}

QString InputHookLibrary::errorString() const {
    if (!m_loaded)
        return m_error;
    const char* text = m_exports->lastError();
    return text ? QString::fromUtf8(text) : QString();
}

bool InputHookLibrary::installhook(HookPostFn post, void* target) {
    return m_loaded && m_exports->installhook(post, target) != 0;
}

void InputHookLibrary::removehook() {
    if (m_loaded)
        m_exports->removehook();
}

void InputHookLibrary::enablehook(bool on) {
    if (m_loaded)
        m_exports->enablehook(on ? 1 : 0);
}

bool InputHookLibrary::installmousehook(HookPostFn post, void* target) {
    return m_loaded && m_exports->installmousehook(post, target) != 0;
}

void InputHookLibrary::removemousehook() {
    if (m_loaded)
        m_exports->removemousehook();
}

void InputHookLibrary::enablemousehook(bool on) {
    if (m_loaded)
        m_exports->enablemousehook(on ? 1 : 0);
}

std::optional<uint32_t> InputHookLibrary::eventTime() const {
    uint32_t ms = 0;
    if (m_loaded && m_exports->eventTime && m_exports->eventTime(&ms) != 0)
        return ms;
    return std::nullopt;
}

} // namespace clicksmith
