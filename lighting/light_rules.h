#pragma once

// The rules of the light page, without a window: which setting groups a light mode shows, and
// how a typed colour component becomes the stored fixed colour. The page (light_page.h) turns
// its controls into these calls and back.
//
//   if (auto groups = LightGroupsFor(mode)) show(groups->brightness, ...);
//   const TypedColor typed = TypeColorComponent(profile.light_color, 0, edit->text());

#include "config/records.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace clicksmith {

inline constexpr int kLightModes = 12;
inline constexpr int kCycleColors = 8;

// The setting groups a light mode uses, as the upload sends its parameters.
struct LightGroups {
    bool brightness = false;
    bool breathing = false;
    bool color = false;
    bool length = false;
};
// Nothing for a mode outside 0..11: only the length group is hidden then, the others stay.
std::optional<LightGroups> LightGroupsFor(int mode);

// A component typed into "r_edit" (0), "g_edit" (1) or "b_edit" (2): the stored colour with that
// component replaced (clamped to 0..255, fourth byte 0), and the text the edit must show instead
// when the typed number was out of range (empty: leave it as typed).
struct TypedColor {
    Color color{};
    QString replacement;
};
TypedColor TypeColorComponent(Color stored, int component, QStringView typed);

} // namespace clicksmith
