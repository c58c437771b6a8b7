#pragma once

// The state of the shortcut dialog without its window: the four modifier flags, the captured key,
// and the keyboard hook that is installed only while the key field has the focus. Every key event
// the hook reports replaces the key, presses and releases alike, so the last key wins and a
// modifier pressed alone becomes the key itself.

#include "config/keyboard_layout.h"
#include "pagekit/input_hook.h"

#include <QString>

#include <cstdint>

namespace clicksmith {

class ShortcutCapture {
public:
    explicit ShortcutCapture(const KeyboardLayout& layout = UsKeyboardLayout::Instance());
    ~ShortcutCapture();
    ShortcutCapture(const ShortcutCapture&) = delete;
    ShortcutCapture& operator=(const ShortcutCapture&) = delete;

    // `hook` may be null or unavailable: then nothing is ever captured and no hook operation is
    // called. Not owned; it must outlive the capture.
    void setHook(InputHook* hook);
    bool canCapture() const { return m_hook && m_hook->isAvailable(); }
    bool isCapturing() const { return m_installed; }

    bool flag(int i) const { return i >= 0 && i < 4 && m_flags[i]; }
    void setFlag(int i, bool on);
    uint8_t modifiers() const;
    void setModifiers(uint8_t modifiers);

    uint8_t key() const { return m_key; }
    void setKey(uint8_t key) { m_key = key; }
    // The language key of the key's name ("" for none).
    QString keyTextKey() const;

    // The key field took the focus: keys go to `target` through `post` from now on. False when
    // the hook could not be installed.
    bool focusGained(HookPostFn post, void* target);
    // The key field lost the focus, or the window goes away.
    void stop();

    // A keyboard event of the hook (message 0x500). Returns the new key, 0 for a virtual key
    // without a key code.
    uint8_t keyEvent(intptr_t virtualKey);

private:
    InputHook* m_hook = nullptr;
    const KeyboardLayout& m_layout;
    bool m_flags[4] = {false, false, false, false};
    uint8_t m_key = 0;
    bool m_installed = false;
};

} // namespace clicksmith
