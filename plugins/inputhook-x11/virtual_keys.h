#pragma once

// Windows virtual-key codes for the keys of an XKB keymap. The input hook names each key it sees
// with this, and the keyboard layout inverts it to find the key behind a virtual key, so the two
// always agree on which physical key a code means.
//
// A key's code follows its label where the label says enough (letters, digits, keypad digits and
// the named keys: Enter, F5, Left Ctrl, the US punctuation), and its position on a US keyboard
// otherwise: the "eacute/2" key of a French layout is 0x32, its "ugrave" key 0xDE (the US
// apostrophe position), a Cyrillic letter the code of the US letter in its place.
//
// Keypad Enter is 0x6C, the code the key tables read as keypad Enter. The table's codes
// 0xF0..0xF8 stand for mouse buttons and the wheel there; no key is given them.

#include <cstdint>

namespace clicksmith {

// `unshifted` and `shifted` are the key's keysyms at levels 1 and 2 of the active layout group
// (0 when none); `evdevCode` is the X key code minus 8. 0 when the key has no virtual key.
int VirtualKeyForKey(uint32_t unshifted, uint32_t shifted, int evdevCode);

} // namespace clicksmith
