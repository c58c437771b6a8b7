#pragma once

// The dialog that defines a key combination: four modifier check boxes and a key field that
// captures the next key through the input hook while it has the focus. The caller sets the
// combination, runs the dialog modally and on 1 reads modifiers() and key().

#include "buttons/shortcut_capture.h"
#include "pagekit/input_hook.h"
#include "platform/ui/skin_window.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace clicksmith {

class CShortcutWnd : public SkinWindow {
    Q_OBJECT
public:
    explicit CShortcutWnd(const KeyboardLayout& layout = UsKeyboardLayout::Instance());
    ~CShortcutWnd() override;

    QString skinFile() const override { return QStringLiteral("shortcut.xml"); }
    QString windowClassName() const override { return QStringLiteral("ShortcutWnd"); }
    void notify(const Notification& n) override;
    void handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam,
                             const QString& text) override;

    // Before create().
    void setShortcut(uint8_t modifiers, uint8_t key);
    // How the input hook is loaded when the window is built; the plug-in by default.
    void setHookLoader(std::function<std::unique_ptr<InputHook>()> loader);

    uint8_t modifiers() const { return m_capture.modifiers(); }
    uint8_t key() const { return m_capture.key(); }
    const ShortcutCapture& capture() const { return m_capture; }

protected:
    void initWindow() override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnClick(const Notification& n);
    void ShowKey();
    void ShowCaptureUnavailable();

    std::function<std::unique_ptr<InputHook>()> m_hookLoader;
    std::unique_ptr<InputHook> m_hook; // before m_capture: the capture stops through it
    ShortcutCapture m_capture;
    QLineEdit* m_editKey = nullptr;
    QCheckBox* m_flags[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace clicksmith
