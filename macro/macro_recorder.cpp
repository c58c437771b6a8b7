/*
 * Turns input-hook events into macro actions through a MacroEditor: onEvent() drops repeats and
 * translates each event to a code and kind, then either captures it into the selected action or,
 * while recording, inserts it. Each recorded event first sets the pause of the action before it,
 * then enters with a placeholder delay that the next event overwrites. start() must run before
 * recording; it fixes where insertion begins and resets the last server time and arrival time that
 * DelayFor() and onEvent() share.
 */
#include "macro/macro_recorder.h"

#include <algorithm>

namespace clicksmith {

using namespace macro_limits;

std::optional<RecordedCode> TranslateHookEvent(int event, intptr_t detail,
                                               const KeyboardLayout& layout) {
    using namespace hook_event;
    // Left, right, middle, back and forward are the codes from kMouseButtonFirstCode on.
    const auto button = [](int offset, bool release) {
        return RecordedCode{uint8_t(kMouseButtonFirstCode + offset), release ? kRelease : kPress};
    };
    switch (event) {
    case kWheel:
        return std::nullopt;
    case kLeftDown:
    case kLeftUp:
        return button(0, event == kLeftUp);
    case kRightDown:
    case kRightUp:
        return button(1, event == kRightUp);
    case kMiddleDown:
    case kMiddleUp:
        return button(2, event == kMiddleUp);
    case kExtraDown:
    case kExtraUp:
        // Only the two known extra buttons become button codes; any other detail falls through to
        // the key translation below.
        if (detail == CLICKSMITH_HOOK_XBUTTON_BACK || detail == CLICKSMITH_HOOK_XBUTTON_FORWARD)
            return button(detail == CLICKSMITH_HOOK_XBUTTON_BACK ? 3 : 4, event == kExtraUp);
        break;
    default:
        break;
    }
    // For keys, detail is the press or release flag: 0 is a press and anything else a release.
    return RecordedCode{VirtualKeyToUsage(event, layout).code, detail != 0 ? kRelease : kPress};
}

int MeasuredDelay(const HookEvent& event, std::optional<uint32_t> lastServerMs,
                  RecordClock::time_point lastArrival) {
    int64_t ms = 0;
    // Server timestamps are used only when both this event and the previous one have one; for
    // example, 4294967290 then 5 gives 11 ms through the unsigned subtraction.
    if (event.serverMs && lastServerMs) {
        // The server's clock is 32-bit milliseconds and wraps after 49 days.
        ms = int64_t(uint32_t(*event.serverMs - *lastServerMs));
    } else {
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(event.arrival - lastArrival)
                .count();
        // Arrival gaps are rounded to the nearest millisecond and a negative gap counts as 0; for
        // example, 1499 µs gives 1 ms and 1500 µs gives 2 ms.
        ms = (std::max<int64_t>(us, 0) + 500) / 1000;
    }
    return int(std::clamp<int64_t>(ms, 0, kMaxDelay));
}

bool MacroRecorder::start(MacroEditor& editor, int defaultDelay, RecordClock::time_point now) {
    if (!editor.isEditable() || editor.isFull())
        return false;
    // With nothing selected, the macro is emptied and the insert position stays -1, so actions
    // append; otherwise they go right after the selection.
    if (editor.selected() < 0) {
        editor.dropActions();
    } else {
        editor.setInsertPosition(editor.selected() + 1, true);
    }
    // Remembered so that onEvent() can tell the first recorded action at this spot from later
    // ones.
    m_insertStart = editor.insertPosition();
    m_defaultDelay = ClampDelay(defaultDelay);
    m_recording = true;
    m_lastServerMs.reset();
    m_lastArrival = now;
    // A key still held from before (the one that captured a key, say) must not hide the first
    // press of the recording.
    m_previous.reset();
    return true;
}

void MacroRecorder::stop() {
    m_recording = false;
}

int MacroRecorder::DelayFor(const HookEvent& event) const {
    switch (m_mode) {
    case RecordDelayMode::kMeasured:
        return MeasuredDelay(event, m_lastServerMs, m_lastArrival);
    case RecordDelayMode::kDefault:
        return m_defaultDelay;
    case RecordDelayMode::kFixed:
        break;
    }
    return kRecordedActionDelay;
}

MacroRecorder::Outcome MacroRecorder::onEvent(MacroEditor& editor, const HookEvent& event,
                                              const KeyboardLayout& layout, bool capture) {
    const std::pair<int, intptr_t> pair{event.event, event.detail};
    // The pair is stored before translation, so even an untranslatable event ends a run of
    // repeats.
    if (m_previous == pair)
        return Outcome::kIgnored;
    m_previous = pair;
    const std::optional<RecordedCode> translated =
        TranslateHookEvent(event.event, event.detail, layout);
    if (!translated)
        return Outcome::kIgnored;

    if (!m_recording) {
        if (capture && editor.setSelectedCode(translated->code))
            return Outcome::kCaptured;
        return Outcome::kIgnored;
    }
    if (editor.isFull()) {
        stop();
        return Outcome::kIgnored;
    }

    // The pause before this event belongs to the action before it.
    const int delay = DelayFor(event);
    // When appending, the previous action is the last row; at the first insertion the slot at the
    // insert position still holds the action that will be pushed down; after that, the previously
    // recorded action sits just before the insert position.
    const int position = editor.insertPosition();
    if (position < 0) {
        if (editor.count() >= 1)
            editor.setDelayOf(editor.count() - 1, delay);
    } else if (position == m_insertStart) {
        editor.setDelayOf(position, delay); // the action the new one pushes down
    } else {
        editor.setDelayOf(position - 1, delay);
    }

    MacroAction action{};
    action.code = translated->code;
    action.kind = translated->kind;
    action.delay_ms = uint16_t(kRecordedActionDelay);
    editor.insertAction(action);
    // The newest action waits for the next event to learn its pause.
    editor.setDelayOf(editor.insertPosition() >= 0 ? editor.insertPosition() - 1
                                                   : editor.count() - 1,
                      kRecordedActionDelay);

    m_lastServerMs = event.serverMs;
    m_lastArrival = event.arrival;
    // The action that fills the last slot stops recording and reports kFull instead of kRecorded.
    if (editor.isFull()) {
        stop();
        return Outcome::kFull;
    }
    return Outcome::kRecorded;
}

} // namespace clicksmith
