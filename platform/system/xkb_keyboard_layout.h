#pragma once

// The desktop's keyboard layout as the key translation needs it, on xkbcommon.
//
// A virtual key is found the way the input hook names keys (plugins/inputhook-x11/
// virtual_keys.h): the key of the active layout group that the hook would report as that virtual
// key, searched from the lowest key code. Its evdev code (X key code - 8) is the set-1 scan code
// for the main block (Esc .. F12, codes 1..0x58); keys beyond 0x7F have no one-byte scan code and
// give 0. For letters this is the key whose label is the US letter: "fr" puts A where US has Q,
// so 0x41 gives 0x10.
//
// Two sources: the X server's keymap, read again at every lookup so a layout switch counts at
// once; or a keymap compiled from names (rules, model, layout, variant, options).

#include "config/keyboard_layout.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;
struct xcb_connection_t;

namespace clicksmith {

struct XkbNames {
    // Empty fields take xkbcommon's defaults: the XKB_DEFAULT_* environment, else evdev/pc105/us.
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;
};

class XkbKeyboardLayout final : public KeyboardLayout {
public:
    ~XkbKeyboardLayout() override;
    XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
    XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

    // nullptr when the names do not compile (an unknown layout, or no XKB data installed).
    static std::unique_ptr<XkbKeyboardLayout> FromNames(const XkbNames& names);
    // nullptr without a reachable X display with XKB. `displayName` null: $DISPLAY.
    static std::unique_ptr<XkbKeyboardLayout> FromX11(const char* displayName = nullptr);

    int ScanCode(int virtualKey) const override;

private:
    XkbKeyboardLayout() = default;
    void Refresh() const;

    mutable std::mutex mutex_;
    xkb_context* context_ = nullptr;
    mutable xkb_keymap* keymap_ = nullptr;
    mutable unsigned group_ = 0; // the active layout group of a live keymap
    xcb_connection_t* connection_ = nullptr;
    int deviceId_ = -1;
};

// Names in the form of /etc/default/keyboard (XKBMODEL="pc105", XKBLAYOUT=fr, ...).
XkbNames ParseKeyboardDefaults(std::string_view text);

// The session's layout names when there is no X server to ask: empty (the XKB_DEFAULT_*
// environment) when XKB_DEFAULT_LAYOUT is set, else /etc/default/keyboard, else empty.
XkbNames SessionKeyboardNames();

// The live X keymap where there is one, else the session's names compiled, else the US table.
std::unique_ptr<KeyboardLayout> CreateKeyboardLayout();

} // namespace clicksmith
