#include "virtual_keys.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <iterator>

namespace clicksmith {
namespace {

struct SymToVk {
    uint32_t sym;
    int vk;
};

// Keys known by their label, whatever their place.
constexpr SymToVk kNamedKeys[] = {
    {XKB_KEY_BackSpace, 0x08},
    {XKB_KEY_Tab, 0x09},
    {XKB_KEY_ISO_Left_Tab, 0x09},
    {XKB_KEY_Return, 0x0D},
    {XKB_KEY_Pause, 0x13},
    {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Escape, 0x1B},
    {XKB_KEY_space, 0x20},
    {XKB_KEY_Prior, 0x21},
    {XKB_KEY_Next, 0x22},
    {XKB_KEY_End, 0x23},
    {XKB_KEY_Home, 0x24},
    {XKB_KEY_Left, 0x25},
    {XKB_KEY_Up, 0x26},
    {XKB_KEY_Right, 0x27},
    {XKB_KEY_Down, 0x28},
    {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Sys_Req, 0x2C},
    {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_Delete, 0x2E},
    {XKB_KEY_Help, 0x2F},
    {XKB_KEY_Super_L, 0x5B},
    {XKB_KEY_Super_R, 0x5C},
    {XKB_KEY_Menu, 0x5D},
    {XKB_KEY_XF86Sleep, 0x5F},
    {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},
    {XKB_KEY_KP_Enter, 0x6C},
    {XKB_KEY_KP_Subtract, 0x6D},
    {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F},
    {XKB_KEY_Num_Lock, 0x90},
    {XKB_KEY_Scroll_Lock, 0x91},
    {XKB_KEY_Shift_L, 0xA0},
    {XKB_KEY_Shift_R, 0xA1},
    {XKB_KEY_Control_L, 0xA2},
    {XKB_KEY_Control_R, 0xA3},
    {XKB_KEY_Alt_L, 0xA4},
    {XKB_KEY_Alt_R, 0xA5},
    {XKB_KEY_ISO_Level3_Shift, 0xA5}, // AltGr sits where right Alt does
    {XKB_KEY_XF86Back, 0xA6},
    {XKB_KEY_XF86Forward, 0xA7},
    {XKB_KEY_XF86Refresh, 0xA8},
    {XKB_KEY_XF86Stop, 0xA9},
    {XKB_KEY_XF86Search, 0xAA},
    {XKB_KEY_XF86Favorites, 0xAB},
    {XKB_KEY_XF86HomePage, 0xAC},
    {XKB_KEY_XF86AudioMute, 0xAD},
    {XKB_KEY_XF86AudioLowerVolume, 0xAE},
    {XKB_KEY_XF86AudioRaiseVolume, 0xAF},
    {XKB_KEY_XF86AudioNext, 0xB0},
    {XKB_KEY_XF86AudioPrev, 0xB1},
    {XKB_KEY_XF86AudioStop, 0xB2},
    {XKB_KEY_XF86AudioPlay, 0xB3},
    {XKB_KEY_XF86Mail, 0xB4},
    {XKB_KEY_XF86AudioMedia, 0xB5},
    {XKB_KEY_XF86MyComputer, 0xB6},
    {XKB_KEY_XF86Calculator, 0xB7},
    {XKB_KEY_semicolon, 0xBA},
    {XKB_KEY_equal, 0xBB},
    {XKB_KEY_comma, 0xBC},
    {XKB_KEY_minus, 0xBD},
    {XKB_KEY_period, 0xBE},
    {XKB_KEY_slash, 0xBF},
    {XKB_KEY_grave, 0xC0},
    {XKB_KEY_bracketleft, 0xDB},
    {XKB_KEY_backslash, 0xDC},
    {XKB_KEY_bracketright, 0xDD},
    {XKB_KEY_apostrophe, 0xDE},
};

struct CodeToVk {
    int code;
    int vk;
};

// The keys of a US keyboard by place, for keys whose label names no virtual key.
constexpr CodeToVk kUsPositions[] = {
    {KEY_ESC, 0x1B},      {KEY_1, 0x31},          {KEY_2, 0x32},          {KEY_3, 0x33},
    {KEY_4, 0x34},        {KEY_5, 0x35},          {KEY_6, 0x36},          {KEY_7, 0x37},
    {KEY_8, 0x38},        {KEY_9, 0x39},          {KEY_0, 0x30},          {KEY_MINUS, 0xBD},
    {KEY_EQUAL, 0xBB},    {KEY_BACKSPACE, 0x08},  {KEY_TAB, 0x09},        {KEY_Q, 0x51},
    {KEY_W, 0x57},        {KEY_E, 0x45},          {KEY_R, 0x52},          {KEY_T, 0x54},
    {KEY_Y, 0x59},        {KEY_U, 0x55},          {KEY_I, 0x49},          {KEY_O, 0x4F},
    {KEY_P, 0x50},        {KEY_LEFTBRACE, 0xDB},  {KEY_RIGHTBRACE, 0xDD}, {KEY_ENTER, 0x0D},
    {KEY_LEFTCTRL, 0xA2}, {KEY_A, 0x41},          {KEY_S, 0x53},          {KEY_D, 0x44},
    {KEY_F, 0x46},        {KEY_G, 0x47},          {KEY_H, 0x48},          {KEY_J, 0x4A},
    {KEY_K, 0x4B},        {KEY_L, 0x4C},          {KEY_SEMICOLON, 0xBA},  {KEY_APOSTROPHE, 0xDE},
    {KEY_GRAVE, 0xC0},    {KEY_LEFTSHIFT, 0xA0},  {KEY_BACKSLASH, 0xDC},  {KEY_Z, 0x5A},
    {KEY_X, 0x58},        {KEY_C, 0x43},          {KEY_V, 0x56},          {KEY_B, 0x42},
    {KEY_N, 0x4E},        {KEY_M, 0x4D},          {KEY_COMMA, 0xBC},      {KEY_DOT, 0xBE},
    {KEY_SLASH, 0xBF},    {KEY_RIGHTSHIFT, 0xA1}, {KEY_KPASTERISK, 0x6A}, {KEY_LEFTALT, 0xA4},
    {KEY_SPACE, 0x20},    {KEY_CAPSLOCK, 0x14},   {KEY_F1, 0x70},         {KEY_F2, 0x71},
    {KEY_F3, 0x72},       {KEY_F4, 0x73},         {KEY_F5, 0x74},         {KEY_F6, 0x75},
    {KEY_F7, 0x76},       {KEY_F8, 0x77},         {KEY_F9, 0x78},         {KEY_F10, 0x79},
    {KEY_NUMLOCK, 0x90},  {KEY_SCROLLLOCK, 0x91}, {KEY_KP7, 0x67},        {KEY_KP8, 0x68},
    {KEY_KP9, 0x69},      {KEY_KPMINUS, 0x6D},    {KEY_KP4, 0x64},        {KEY_KP5, 0x65},
    {KEY_KP6, 0x66},      {KEY_KPPLUS, 0x6B},     {KEY_KP1, 0x61},        {KEY_KP2, 0x62},
    {KEY_KP3, 0x63},      {KEY_KP0, 0x60},        {KEY_KPDOT, 0x6E},      {KEY_102ND, 0xE2},
    {KEY_F11, 0x7A},      {KEY_F12, 0x7B},        {KEY_KPENTER, 0x6C},    {KEY_RIGHTCTRL, 0xA3},
    {KEY_KPSLASH, 0x6F},  {KEY_SYSRQ, 0x2C},      {KEY_RIGHTALT, 0xA5},   {KEY_HOME, 0x24},
    {KEY_UP, 0x26},       {KEY_PAGEUP, 0x21},     {KEY_LEFT, 0x25},       {KEY_RIGHT, 0x27},
    {KEY_END, 0x23},      {KEY_DOWN, 0x28},       {KEY_PAGEDOWN, 0x22},   {KEY_INSERT, 0x2D},
    {KEY_DELETE, 0x2E},   {KEY_PAUSE, 0x13},      {KEY_LEFTMETA, 0x5B},   {KEY_RIGHTMETA, 0x5C},
    {KEY_COMPOSE, 0x5D},
};

// Letters, digits and keypad digits name their key on either level: the French "ampersand/1"
// key is the 1 key, the keypad's "KP_Home/KP_7" key the keypad 7 whatever Num Lock says.
int CharacterKey(uint32_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
        return 0x41 + static_cast<int>(sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        return 0x41 + static_cast<int>(sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9)
        return 0x30 + static_cast<int>(sym - XKB_KEY_0);
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
        return 0x60 + static_cast<int>(sym - XKB_KEY_KP_0);
    return 0;
}

int NamedKey(uint32_t sym) {
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24)
        return 0x70 + static_cast<int>(sym - XKB_KEY_F1);
    const auto it = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys),
                                 [&](const SymToVk& row) { return row.sym == sym; });
    return it == std::end(kNamedKeys) ? 0 : it->vk;
}

int UsPositionKey(int evdevCode) {
    const auto it = std::find_if(std::begin(kUsPositions), std::end(kUsPositions),
                                 [&](const CodeToVk& row) { return row.code == evdevCode; });
    return it == std::end(kUsPositions) ? 0 : it->vk;
}

} // namespace

int VirtualKeyForKey(uint32_t unshifted, uint32_t shifted, int evdevCode) {
    for (const uint32_t sym : {unshifted, shifted}) {
        if (const int vk = CharacterKey(sym))
            return vk;
    }
    if (const int vk = NamedKey(unshifted))
        return vk;
    return UsPositionKey(evdevCode);
}

} // namespace clicksmith
