/*
 * Keeps the shortcut dialog's modifier flags and key, and has the keyboard hook installed only
 * between focusGained and stop. The destructor and setHook both call stop, so an installed hook is
 * removed before the capture goes away or switches to another hook.
 */
#include "buttons/shortcut_capture.h"

#include "buttons/button_rules.h"
#include "config/key_tables.h"

namespace clicksmith {

ShortcutCapture::ShortcutCapture(const KeyboardLayout& layout) : m_layout(layout) {}

ShortcutCapture::~ShortcutCapture() {
    stop();
}

void ShortcutCapture::setHook(InputHook* hook) {
    stop();
    m_hook = hook;
}

void ShortcutCapture::setFlag(int i, bool on) {
    if (i >= 0 && i < 4)
        m_flags[i] = on;
}

uint8_t ShortcutCapture::modifiers() const {
    return ModifiersFromFlags(m_flags);
}

void ShortcutCapture::setModifiers(uint8_t modifiers) {
    for (int i = 0; i < 4; ++i)
        m_flags[i] = ModifierFlag(modifiers, i);
}

QString ShortcutCapture::keyTextKey() const {
    return UsageTextKey(m_key);
}

bool ShortcutCapture::focusGained(HookPostFn post, void* target) {
    if (!canCapture())
        return false;
    // When installing fails, enablehook is not called and isCapturing stays false.
    if (!m_hook->installhook(post, target))
        return false;
    m_hook->enablehook(true);
    m_installed = true;
    return true;
}

void ShortcutCapture::stop() {
    if (!m_installed)
        return;
    // The flag is cleared first, so repeated stop calls touch the hook only once.
    m_installed = false;
    m_hook->removehook();
    m_hook->enablehook(false);
}

uint8_t ShortcutCapture::keyEvent(intptr_t virtualKey) {
    // Each event goes through the layout and replaces the key, with 0 when the virtual key has no
    // usage code.
    m_key = VirtualKeyToUsage(int(virtualKey), m_layout).code;
    return m_key;
}

} // namespace clicksmith
