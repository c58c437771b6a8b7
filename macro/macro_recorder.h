#pragma once

// Recording keys and mouse buttons into a macro, without a window: the input hook's events
// become press and release actions with the pauses between them, inserted after the selected
// action or appended. Outside a recording an event is a captured key for the selected action.
//
//   MacroRecorder recorder;
//   recorder.setDelayMode(RecordDelayMode::kMeasured);
//   if (!recorder.start(editor, defaultDelay, now)) ...          // no macro, locked or full
//   switch (recorder.onEvent(editor, {msg, wParam, lParam, serverMs, now}, layout)) { ... }
//   recorder.stop();                                             // the page saves the macro
//
// Pauses are measured between the events' own timestamps (the X server's milliseconds) when
// both ends have one, so that the time an event spent on its way to the page does not enter the
// macro; otherwise between the times the events arrived.

#include "config/key_tables.h"
#include "macro/macro_editor.h"
#include "plugins/inputhook-x11/inputhook_abi.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace clicksmith {

// The options "macro_delay_option_1".."_3", in that order.
enum class RecordDelayMode { kFixed = 0, kDefault = 1, kMeasured = 2 };

// The mouse hook's event numbers, as the plug-in interface defines them.
namespace hook_event {
inline constexpr int kLeftDown = CLICKSMITH_HOOK_LBUTTONDOWN, kLeftUp = CLICKSMITH_HOOK_LBUTTONUP;
inline constexpr int kRightDown = CLICKSMITH_HOOK_RBUTTONDOWN, kRightUp = CLICKSMITH_HOOK_RBUTTONUP;
inline constexpr int kMiddleDown = CLICKSMITH_HOOK_MBUTTONDOWN,
                     kMiddleUp = CLICKSMITH_HOOK_MBUTTONUP;
inline constexpr int kWheel = CLICKSMITH_HOOK_MOUSEWHEEL;
inline constexpr int kExtraDown = CLICKSMITH_HOOK_XBUTTONDOWN, kExtraUp = CLICKSMITH_HOOK_XBUTTONUP;
} // namespace hook_event

using RecordClock = std::chrono::steady_clock;

struct HookEvent {
    int event = 0;                    // a virtual key, or a mouse message number
    intptr_t detail = 0;              // key: 0 press, else release; extra button: 1 or 2
    std::optional<uint32_t> serverMs; // the event's own time, when the hook knows it
    RecordClock::time_point arrival{};
};

struct RecordedCode {
    uint8_t code = 0;
    MacroActionKind kind = kPress;
};

// The code and kind of a hook event; nothing for the wheel, which is never recorded. Keys the
// table does not know give code 0.
std::optional<RecordedCode> TranslateHookEvent(int event, intptr_t detail,
                                               const KeyboardLayout& layout);

// The pause between two moments in whole milliseconds, at most 65535.
int MeasuredDelay(const HookEvent& event, std::optional<uint32_t> lastServerMs,
                  RecordClock::time_point lastArrival);

class MacroRecorder {
public:
    enum class Outcome {
        kIgnored,  // a repeat, the wheel, or nothing to do with it
        kRecorded, // an action was added
        kFull,     // an action was added and the 40th ended the recording
        kCaptured, // the selected action took the key
    };

    RecordDelayMode delayMode() const { return m_mode; }
    void setDelayMode(RecordDelayMode mode) { m_mode = mode; }
    bool isRecording() const { return m_recording; }
    int defaultDelay() const { return m_defaultDelay; }

    // Refused (false) without a current macro, for a locked one or a full one. With no action
    // selected the recording fills the emptied macro; otherwise it goes after the selection.
    bool start(MacroEditor& editor, int defaultDelay, RecordClock::time_point now);
    void stop();

    // An event of the hook. While recording it becomes an action; otherwise, with `capture` and
    // a selected action, its key replaces that action's code.
    Outcome onEvent(MacroEditor& editor, const HookEvent& event, const KeyboardLayout& layout,
                    bool capture = false);

private:
    int DelayFor(const HookEvent& event) const;

    RecordDelayMode m_mode = RecordDelayMode::kDefault;
    int m_defaultDelay = macro_limits::kMinDelay;
    bool m_recording = false;
    int m_insertStart = -1;
    std::optional<uint32_t> m_lastServerMs;
    RecordClock::time_point m_lastArrival{};
    // Auto-repeated key presses come again with the same pair.
    std::optional<std::pair<int, intptr_t>> m_previous;
};

} // namespace clicksmith
