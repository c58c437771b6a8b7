/*
 * Answers the light page's two window-free questions: which setting groups each of the twelve
 * light modes uses, taken from a fixed table, and how text typed into one colour edit becomes the
 * stored colour. The colour path reads the text, patches one component of the opaque form,
 * converts back, and passes the reader's replacement text through to the page.
 */
#include "lighting/light_rules.h"

#include "pagekit/select_color_wnd.h"

#include <array>

namespace clicksmith {

std::optional<LightGroups> LightGroupsFor(int mode) {
    // brightness, breathing (frequency), colour, length
    static constexpr std::array<LightGroups, kLightModes> kGroups = {{
        {false, false, false, false}, // 0
        {true, false, true, false},   // 1
        {false, true, true, false},   // 2
        {true, true, false, false},   // 3
        {true, true, false, false},   // 4
        {true, false, true, false},   // 5
        {false, false, true, true},   // 6
        {false, false, true, true},   // 7
        {true, false, true, false},   // 8
        {true, true, true, false},    // 9
        {true, true, false, false},   // 10
        {true, false, false, false},  // 11
    }};
    // Any mode outside the table, negative ones included, gives no groups, and the table is
    // indexed only after this check.
    if (mode < 0 || mode >= kLightModes)
        return std::nullopt;
    return kGroups[size_t(mode)];
}

TypedColor TypeColorComponent(Color stored, int component, QStringView typed) {
    const TypedComponent read = ReadColorComponent(typed);
    // Through the opaque form and back: the fourth byte of the stored colour is always 0.
    return {ColorFromArgb(WithColorComponent(ColorToArgb(stored), component, read.value)),
            read.replacement};
}

} // namespace clicksmith
