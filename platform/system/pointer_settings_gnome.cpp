/*
 * Applies pointer settings by writing keys of the GNOME mouse schema through GIO's GSettings. Each
 * setter turns its value into a GVariant and hands it to Write, which looks the schema up afresh,
 * checks that the key exists, writes it and syncs before returning. Settings with no GNOME key are
 * logged once per object through atomic flags.
 */
#include "pointer_settings_gnome.h"

#include "system_log.h"

#include <gio/gio.h>

#include <algorithm>

namespace clicksmith {
namespace {

// Looks the schema up recursively in the default source; the caller owns the returned reference
// and must unref it. Null when there is no source or no such schema.
GSettingsSchema* LookUpSchema() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return source == nullptr ? nullptr
                             : g_settings_schema_source_lookup(source, kGnomeMouseSchema, TRUE);
}

// Writes one value (a floating GVariant, consumed) and waits until the back end has it. False
// when the installed schema lacks the key (older GNOME releases lack some).
bool Write(const char* key, GVariant* value) {
    GSettingsSchema* schema = LookUpSchema();
    if (schema == nullptr || g_settings_schema_has_key(schema, key) == FALSE) {
        if (schema != nullptr)
            g_settings_schema_unref(schema);
        // Sinking and then unreffing frees the floating value that never reached GSettings, so a
        // missing key leaks nothing.
        g_variant_unref(g_variant_ref_sink(value));
        return false;
    }
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    // A refused write still returns true after the warning, because the key exists.
    if (g_settings_set_value(settings, key, value) == FALSE)
        qCWarning(lcSystem) << "GNOME refused to change" << key << "(not writable)";
    // Blocks until pending writes reach the settings back end, so the value is stored when the
    // setter returns.
    g_settings_sync();
    g_object_unref(settings);
    return true;
}

void WriteOrTell(const char* key, GVariant* value) {
    if (!Write(key, value))
        qCWarning(lcSystem) << "GNOME's mouse settings have no" << key << "here; unchanged";
}

} // namespace

// Maps 1..20 onto -1..1 with 10 at 0, using two slopes so both ends reach exactly ±1: 1 gives -9/9
// = -1, 5 gives -5/9 ≈ -0.56, 15 gives 0.5 and 20 gives 1. Out-of-range speeds clamp first, so 0
// acts as 1.
double GnomeSpeedFor(int speed) {
    const int s = std::clamp(speed, 1, 20);
    return s <= 10 ? (s - 10) / 9.0 : (s - 10) / 10.0;
}

bool GnomePointerSettings::SchemaInstalled() {
    GSettingsSchema* schema = LookUpSchema();
    if (schema == nullptr)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

void GnomePointerSettings::SetDoubleClickTime(int ms) {
    if (ms <= 0) {
        qCWarning(lcSystem) << "double-click time" << ms << "ms is not a time; left unchanged";
        return;
    }
    // A missing key is logged only once per object; a present key takes ms as given.
    if (!Write("double-click", g_variant_new_int32(ms)) && !toldNoDoubleClick_.exchange(true))
        qCInfo(lcSystem) << "this GNOME has no double-click time setting; not set";
}

void GnomePointerSettings::SetMouseAcceleration(int threshold1, int threshold2, int acceleration) {
    // Only whether any value is non-zero matters: (1, 6, 10) and (0, 0, 1) both pick "adaptive",
    // and only (0, 0, 0) picks "flat".
    const bool precision = threshold1 != 0 || threshold2 != 0 || acceleration != 0;
    WriteOrTell("accel-profile", g_variant_new_string(precision ? "adaptive" : "flat"));
}

void GnomePointerSettings::SetPointerSpeed(int speed) {
    WriteOrTell("speed", g_variant_new_double(GnomeSpeedFor(speed)));
}

void GnomePointerSettings::SetWheelScrollLines(int lines) {
    if (!toldNoWheelLines_.exchange(true))
        qCInfo(lcSystem) << "GNOME has no wheel scroll lines setting; not set to" << lines;
}

} // namespace clicksmith
