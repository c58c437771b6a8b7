/*
 * Finds the scan code of a virtual key in the desktop's keyboard layout through xkbcommon. An
 * XkbKeyboardLayout is built from one of two sources. The live X server, reached over xcb,
 * supplies a keymap and active group that Refresh reads again before each lookup. Alternatively a
 * keymap compiled from rule names is used, and it stays fixed. ScanCode walks the keymap for the
 * first key that the input hook would report as the virtual key. CreateKeyboardLayout tries the X
 * server, then names from the environment or /etc/default/keyboard, then a fixed US table.
 */
#include "xkb_keyboard_layout.h"

#include "system_log.h"
#include "virtual_keys.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace clicksmith {
namespace {

// xkbcommon treats a null rule-name field as "use the default", so an empty string becomes null
// instead of naming an empty layout.
const char* NullIfEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

// The first keysym of the key at that layout and level, or 0 when the level has none.
uint32_t FirstSym(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout,
                  xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    return xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &syms) > 0 ? syms[0] : 0;
}

int ScanCodeIn(xkb_keymap* keymap, xkb_layout_index_t group, int virtualKey) {
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last; ++key) {
        if (xkb_keymap_num_layouts_for_key(keymap, key) == 0)
            continue;
        // X key codes are evdev codes plus 8: X code 38 is evdev 30.
        const int evdevCode = static_cast<int>(key) - 8;
        // The key's symbols at its first two levels, together with its evdev code, go through the
        // same naming that the input hook uses.
        if (VirtualKeyForKey(FirstSym(keymap, key, group, 0), FirstSym(keymap, key, group, 1),
                             evdevCode) != virtualKey)
            continue;
        // The first matching key decides even when its code is out of range: an evdev code of 0 or
        // above 0x7F gives 0, and the search does not go on.
        return evdevCode > 0 && evdevCode < 0x80 ? evdevCode : 0;
    }
    return 0;
}

// Strips trailing blanks and carriage returns, then one pair of matching quotes: `"pc105" `
// becomes pc105, while `"fr` keeps its lone quote.
std::string Unquote(std::string value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.pop_back();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// A factory that gave up part way destroys its object here with some of these members still null.
XkbKeyboardLayout::~XkbKeyboardLayout() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::FromNames(const XkbNames& names) {
    // The private constructor rules out make_unique; on each early return the unique_ptr destroys
    // the half-built object.
    std::unique_ptr<XkbKeyboardLayout> layout(new XkbKeyboardLayout);
    layout->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (layout->context_ == nullptr)
        return nullptr;
    const xkb_rule_names ruleNames{NullIfEmpty(names.rules), NullIfEmpty(names.model),
                                   NullIfEmpty(names.layout), NullIfEmpty(names.variant),
                                   NullIfEmpty(names.options)};
    layout->keymap_ =
        xkb_keymap_new_from_names(layout->context_, &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (layout->keymap_ == nullptr)
        return nullptr;
    return layout;
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::FromX11(const char* displayName) {
    std::unique_ptr<XkbKeyboardLayout> layout(new XkbKeyboardLayout);
    if (displayName == nullptr && std::getenv("DISPLAY") == nullptr)
        return nullptr; // xcb would try a default display that a Wayland-only session lacks
    // On failure xcb_connect returns a connection in an error state rather than null, which
    // has_error reports; the destructor still disconnects it.
    layout->connection_ = xcb_connect(displayName, nullptr);
    if (xcb_connection_has_error(layout->connection_) != 0)
        return nullptr;
    if (!xkb_x11_setup_xkb_extension(
            layout->connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    layout->deviceId_ = xkb_x11_get_core_keyboard_device_id(layout->connection_);
    layout->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (layout->deviceId_ < 0 || layout->context_ == nullptr)
        return nullptr;
    // Reads the first keymap the same way each later lookup does; if that read fails, keymap_
    // stays null and the factory gives up.
    layout->Refresh();
    if (layout->keymap_ == nullptr)
        return nullptr;
    return layout;
}

void XkbKeyboardLayout::Refresh() const {
    // Without a working connection the previous keymap and group are kept, so a compiled layout
    // never changes.
    if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0)
        return; // keep the last keymap read
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, deviceId_,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr)
        return;
    // The group comes from the server's current state, so a layout switch counts at the next
    // lookup. If no state can be read, the previous group is kept with the new keymap.
    if (xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, deviceId_)) {
        group_ = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        xkb_state_unref(state);
    }
    // The old keymap is released only once a new one exists.
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
}

int XkbKeyboardLayout::ScanCode(int virtualKey) const {
    // Refresh replaces keymap_ and group_ from a const method, so the lock stops concurrent
    // lookups from reading a keymap that another call is freeing.
    std::lock_guard lock(mutex_);
    Refresh();
    return ScanCodeIn(keymap_, group_, virtualKey);
}

XkbNames ParseKeyboardDefaults(std::string_view text) {
    XkbNames names;
    std::istringstream lines{std::string(text)};
    std::string line;
    // Blank lines, comments and lines without '=' are skipped. Keys are compared exactly, so
    // "XKBLAYOUT =fr" is ignored. A later line for the same key replaces an earlier one, and rules
    // is never set.
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::size_t equals = line.find('=', start);
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(start, equals - start);
        std::string value = Unquote(line.substr(equals + 1));
        if (key == "XKBMODEL")
            names.model = std::move(value);
        else if (key == "XKBLAYOUT")
            names.layout = std::move(value);
        else if (key == "XKBVARIANT")
            names.variant = std::move(value);
        else if (key == "XKBOPTIONS")
            names.options = std::move(value);
    }
    return names;
}

XkbNames SessionKeyboardNames() {
    // With XKB_DEFAULT_LAYOUT set, empty names leave xkbcommon to read the XKB_DEFAULT_* variables
    // itself, and the file is not read.
    if (std::getenv("XKB_DEFAULT_LAYOUT") != nullptr)
        return {};
    std::ifstream file("/etc/default/keyboard");
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseKeyboardDefaults(text.str());
}

std::unique_ptr<KeyboardLayout> CreateKeyboardLayout() {
    // The live keymap comes first because it follows layout switches; a compiled one stays as it
    // was at creation.
    if (auto live = XkbKeyboardLayout::FromX11())
        return live;
    if (auto compiled = XkbKeyboardLayout::FromNames(SessionKeyboardNames())) {
        qCInfo(lcSystem) << "no X keymap to read; keys are placed by the session's layout names";
        return compiled;
    }
    qCWarning(lcSystem) << "no keyboard layout could be read or compiled (is xkb-data "
                           "installed?); captured keys are placed as on a US keyboard";
    return std::make_unique<UsKeyboardLayout>();
}

} // namespace clicksmith
