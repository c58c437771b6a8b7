#pragma once

// The active keyboard layout as the key translation needs it: which physical key (set-1 scan
// code) produces a virtual key. The desktop's layouts live with the platform code; the US layout
// here is the default and what tests compare against.

namespace clicksmith {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The set-1 scan code of the key that gives `virtualKey`; 0 when the layout has none.
    virtual int ScanCode(int virtualKey) const = 0;
};

class UsKeyboardLayout final : public KeyboardLayout {
public:
    int ScanCode(int virtualKey) const override;
    static const UsKeyboardLayout& Instance();
};

} // namespace clicksmith
