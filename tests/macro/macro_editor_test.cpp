// The macro editor's working copy and the recorder, without a window.

#include "macro/macro_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace clicksmith {
namespace {

using namespace std::chrono_literals;

// The cases show the ranges. A delay runs from 10 to 65535, so 0 and 5 both give 10 and 70000
// gives 65535. A loop runs from 1 to 255, so 0 and -40000 give 1 and 300 gives 255. A coordinate
// runs from -32767 to 32767.
TEST(MacroTypedValues, AreClampedToTheirRanges) {
    struct Case {
        int64_t typed;
        int delay, loop, coordinate;
    };
    const Case cases[] = {
        {5, 10, 5, 5},        {70000, 65535, 255, 32767}, {0, 10, 1, 0},
        {300, 300, 255, 300}, {-40000, 10, 1, -32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampDelay(c.typed), c.delay) << c.typed;
        EXPECT_EQ(ClampLoop(c.typed), c.loop) << c.typed;
        EXPECT_EQ(ClampCoordinate(c.typed), c.coordinate) << c.typed;
    }
}

// Every character other than a digit or a minus sign is dropped, wherever it sits: 12a-3 keeps its
// inner minus and becomes 12-3. A number out of range is held to ±32767.
TEST(MacroTypedValues, CoordinateEditsKeepDigitsAndMinusSigns) {
    const std::pair<const char*, const char*> cases[] = {
        {"12a-3", "12-3"},  {"-7x", "-7"},        {"abc", ""},
        {"99999", "32767"}, {"-40000", "-32767"}, {"32767", "32767"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(FilterCoordinateText(QString::fromLatin1(typed)), QString::fromLatin1(kept))
            << typed;
}

// Builds an action with the given code, kind and delay. Every other field is zero.
MacroAction Key(uint8_t code, MacroActionKind kind, uint16_t delay = 10) {
    MacroAction a{};
    a.code = code;
    a.kind = kind;
    a.delay_ms = delay;
    return a;
}

// A macro of `n` actions with codes 4, 5, 6, ...
MacroRecord MacroOf(int n, int locked = 0) {
    MacroRecord r{};
    r.loop_count = 3;
    r.locked = locked;
    r.action_count = uint16_t(n);
    for (int i = 0; i < n; ++i)
        r.actions[i] = Key(uint8_t(4 + i), kPress, uint16_t(20 + i));
    return r;
}

std::vector<int> Codes(const MacroEditor& e) {
    std::vector<int> codes;
    for (const MacroAction& a : e.actions())
        codes.push_back(a.code);
    return codes;
}

// For a locked macro, the editor shows no actions and a loop of 1. clearActions reports success
// but changes nothing, while an insert and a write-back are refused. memcmp proves the stored
// record is untouched.
TEST(MacroEditor, ALockedMacroShowsNothingAndTakesNoEdit) {
    MacroRecord locked = MacroOf(3, 1);
    const MacroRecord before = locked;
    MacroEditor e;
    e.load(&locked, 7);
    EXPECT_EQ(e.current(), &locked);
    EXPECT_EQ(e.count(), 0);
    EXPECT_EQ(e.loop(), 1);
    EXPECT_TRUE(e.clearActions()); // the command runs, and changes nothing stored
    EXPECT_FALSE(e.insertMove(1, 1));
    EXPECT_FALSE(e.writeBack());
    EXPECT_EQ(std::memcmp(&locked, &before, sizeof locked), 0);
}

// Only the 40 slots are shown, however large the stored count is.
TEST(MacroEditor, ACountBeyondTheSlotsReadsAsForty) {
    MacroRecord r = MacroOf(40);
    r.action_count = 900;
    MacroEditor e;
    e.load(&r, 0);
    EXPECT_EQ(e.count(), 40);
}

// A macro of 35 actions takes the move and grows to 36; one of 36 refuses it. The move goes after
// the selected index 1, at index 2. It has code 246 and delay 10, and afterwards the insert point
// is 3 with the insert position kept selected.
TEST(MacroEditor, AMouseMoveNeedsRoomForFourMoreActions) {
    for (const auto& [actions, accepted] : {std::pair{35, true}, std::pair{36, false}}) {
        MacroRecord r = MacroOf(actions);
        MacroEditor e;
        e.load(&r, 0);
        e.select(1);
        EXPECT_EQ(e.insertMove(12, -3), accepted) << actions;
        if (accepted) {
            ASSERT_EQ(e.count(), 36);
            const MacroAction& move = e.actions()[2]; // after the selected action
            EXPECT_EQ(move.code, 246);
            EXPECT_EQ(move.kind, kMove);
            EXPECT_EQ(move.delay_ms, 10);
            EXPECT_EQ(move.move_x, 12);
            EXPECT_EQ(move.move_y, -3);
            EXPECT_EQ(e.insertPosition(), 3);
            EXPECT_TRUE(e.insertSelect());
        }
    }
}

// Moving the first action up or the last action down returns false. A real move swaps codes 5 and
// 6, and the selection follows the moved action to index 1.
TEST(MacroEditor, MovingPastEitherEndDoesNothing) {
    MacroRecord r = MacroOf(3);
    MacroEditor e;
    e.load(&r, 0);
    e.select(0);
    EXPECT_FALSE(e.moveSelected(-1));
    e.select(2);
    EXPECT_FALSE(e.moveSelected(+1));
    EXPECT_TRUE(e.moveSelected(-1));
    EXPECT_EQ(Codes(e), (std::vector<int>{4, 6, 5}));
    EXPECT_EQ(e.selected(), 1);
}

// Deleting index 1 of codes 4, 5, 6 leaves 4, 6, with the selection staying on index 1. Deleting
// that selects the new last, index 0, and one more delete leaves nothing selected.
TEST(MacroEditor, DeletingSelectsTheRowThatTookItsPlaceOrTheNewLast) {
    MacroRecord r = MacroOf(3);
    MacroEditor e;
    e.load(&r, 0);
    e.select(1);
    EXPECT_TRUE(e.deleteSelected());
    EXPECT_EQ(Codes(e), (std::vector<int>{4, 6}));
    EXPECT_EQ(e.selected(), 1);
    EXPECT_TRUE(e.deleteSelected());
    EXPECT_EQ(e.selected(), 0);
    EXPECT_TRUE(e.deleteSelected());
    EXPECT_EQ(e.selected(), -1);
    EXPECT_TRUE(e.writeBack());
    EXPECT_EQ(r.action_count, 0);
    EXPECT_EQ(r.actions[0].code, 0); // the freed slots are zero, as a fresh macro's
}

// --- Recording ------------------------------------------------------------------------------

constexpr int kVkA = 0x41, kVkB = 0x42;
// The recording start time. Each At() event's arrival is measured from it.
const RecordClock::time_point kT0{};

// An event `ms` after the start, stamped by the server (which started at 5000 ms) unless `stamped`
// is false; its arrival is `late` ms later still.
HookEvent At(int ms, int event, intptr_t detail, bool stamped = true, int late = 0) {
    HookEvent e;
    e.event = event;
    e.detail = detail;
    if (stamped)
        e.serverMs = uint32_t(5000 + ms);
    e.arrival = kT0 + std::chrono::milliseconds(ms + late);
    return e;
}

// Bundles a macro, its editor and a recorder that has already started at kT0. The editor refers to
// this object's own record, so a Recording is used only where it is built.
struct Recording {
    MacroRecord record = MacroOf(0);
    MacroEditor editor;
    MacroRecorder recorder;
    std::vector<MacroRecorder::Outcome> outcomes;

    // The defaults give an empty macro with no selection and a default delay of 10.
    explicit Recording(RecordDelayMode mode, int actions = 0, int selected = -1,
                       int defaultDelay = 10) {
        record = MacroOf(actions);
        editor.load(&record, 0);
        editor.select(selected);
        recorder.setDelayMode(mode);
        EXPECT_TRUE(recorder.start(editor, defaultDelay, kT0));
    }
    void feed(std::initializer_list<HookEvent> events) {
        for (const HookEvent& e : events)
            outcomes.push_back(recorder.onEvent(editor, e, UsKeyboardLayout::Instance()));
    }
    // Each action reduced to its code, kind and delay, for compact comparison.
    std::vector<std::tuple<int, int, int>> actions() const {
        std::vector<std::tuple<int, int, int>> out;
        for (const MacroAction& a : editor.actions())
            out.emplace_back(a.code, a.kind, a.delay_ms);
        return out;
    }
};

using Actions = std::vector<std::tuple<int, int, int>>;

// The press's delay is 170 - 50 = 120 from the server stamps, not 150 from the arrivals. The last
// action recorded gets 10.
TEST(MacroRecorder, MeasuresThePauseFromTheEventsOwnTimes) {
    Recording r(RecordDelayMode::kMeasured);
    // Delivery was slow for the release: its arrival is 30 ms late, its stamp is not.
    r.feed({At(50, kVkA, 0), At(170, kVkA, 1, true, 30)});
    r.recorder.stop();
    EXPECT_EQ(r.actions(), (Actions{{4, kPress, 120}, {4, kRelease, 10}}));
}

// With no stamps, the arrivals are 50 and 170.4 ms, and the gap of 120.4 rounds to 120. The pause
// before B is 70170 - 170 = 70000, which is held to 65535.
TEST(MacroRecorder, FallsBackToArrivalTimesWithoutStamps) {
    Recording r(RecordDelayMode::kMeasured);
    HookEvent release = At(170, kVkA, 1, false);
    release.arrival += 400us; // rounds to the nearest millisecond
    r.feed({At(50, kVkA, 0, false), release, At(70170, kVkB, 0, false)});
    EXPECT_EQ(r.actions(), (Actions{{4, kPress, 120}, {4, kRelease, 65535}, {5, kPress, 10}}));
}

// Across the wrap, 0xFFFFFFF0 to 0x18 is 16 + 24 = 40 ms.
TEST(MacroRecorder, TheServerClockMayWrap) {
    HookEvent last = At(0, kVkA, 0);
    last.serverMs = 0xFFFFFFF0u;
    HookEvent next = At(40, kVkA, 1);
    next.serverMs = 0x18u;
    EXPECT_EQ(MeasuredDelay(next, last.serverMs, last.arrival), 40);
}

// Presses at 30 and 60 repeat a key already down and are dropped, and so is the wheel. A press
// after a release is recorded again. The left button records as 240 and the extra button with
// detail 2 as 244. In fixed mode every delay is 10.
TEST(MacroRecorder, RepeatsAndTheWheelAreIgnoredTwoPressesAlternate) {
    Recording r(RecordDelayMode::kFixed);
    r.feed({At(0, kVkA, 0), At(30, kVkA, 0), At(60, kVkA, 0), At(90, kVkA, 1),
            At(95, hook_event::kWheel, 120), At(100, kVkA, 0), At(110, kVkA, 1),
            At(120, hook_event::kLeftDown, 0), At(130, hook_event::kLeftUp, 0),
            At(140, hook_event::kExtraDown, 2), At(150, hook_event::kExtraUp, 2)});
    EXPECT_EQ(r.actions(), (Actions{{4, kPress, 10},
                                    {4, kRelease, 10},
                                    {4, kPress, 10},
                                    {4, kRelease, 10},
                                    {240, kPress, 10},
                                    {240, kRelease, 10},
                                    {244, kPress, 10},
                                    {244, kRelease, 10}}));
}

// Every action except the last takes the default of 50, whatever the real gaps were. The last
// action takes 10.
TEST(MacroRecorder, DefaultDelayForAllButTheLast) {
    Recording r(RecordDelayMode::kDefault, 0, -1, 50);
    r.feed({At(0, kVkA, 0), At(7, kVkA, 1), At(900, kVkB, 0)});
    EXPECT_EQ(r.actions(), (Actions{{4, kPress, 50}, {4, kRelease, 50}, {5, kPress, 10}}));

    // The typed default is held to the range of a delay, not cut to 16 bits (70000 is not 4464).
    for (const auto& [typed, used] : {std::pair{70000, 65535}, std::pair{0, 10}}) {
        Recording d(RecordDelayMode::kDefault, 0, -1, typed);
        EXPECT_EQ(d.recorder.defaultDelay(), used) << typed;
    }
}

// Each start is refused: with no macro loaded, with a locked macro, and with a macro already
// holding 40 actions. The recorder never begins.
TEST(MacroRecorder, AStartIsRefusedForNoLockedOrFullMacros) {
    MacroEditor e;
    MacroRecorder rec;
    EXPECT_FALSE(rec.start(e, 10, kT0));
    MacroRecord locked = MacroOf(2, 1), full = MacroOf(40);
    e.load(&locked, 0);
    EXPECT_FALSE(rec.start(e, 10, kT0));
    e.load(&full, 1);
    EXPECT_FALSE(rec.start(e, 10, kT0));
    EXPECT_FALSE(rec.isRecording());
}

// The second event fills slot 40 and returns kFull, which stops the recording, so the third is
// ignored.
TEST(MacroRecorder, StopsByItselfAtFortyActions) {
    // 38 actions, the last selected: two more and the recording ends.
    Recording r(RecordDelayMode::kFixed, 38, 37);
    r.feed({At(0, kVkA, 0), At(10, kVkA, 1), At(20, kVkB, 0)});
    EXPECT_EQ(r.outcomes,
              (std::vector{MacroRecorder::Outcome::kRecorded, MacroRecorder::Outcome::kFull,
                           MacroRecorder::Outcome::kIgnored}));
    EXPECT_EQ(r.editor.count(), 40);
    EXPECT_FALSE(r.recorder.isRecording());

    // A macro too long for an inserted mouse move still records up to 40.
    Recording fill(RecordDelayMode::kFixed, 36, 35);
    fill.feed({At(0, kVkA, 0), At(10, kVkA, 1), At(20, kVkB, 0), At(30, kVkB, 1)});
    EXPECT_EQ(fill.editor.count(), 40);
}

// The new press and release land at indices 3 and 4. The former action 3, with code 7, moves to 5.
// It takes the 300 ms from the start to the first event, while the release, as the last recorded
// action, takes 10.
TEST(MacroRecorder, InsertsAfterTheSelectedActionTheFollowingOneTakesTheFirstPause) {
    // The third of five selected; two events.
    Recording r(RecordDelayMode::kMeasured, 5, 2);
    r.feed({At(300, kVkA, 0), At(420, kVkA, 1)});
    const Actions got = r.actions();
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[3], (std::tuple{4, int(kPress), 120}));
    EXPECT_EQ(got[4], (std::tuple{4, int(kRelease), 10}));
    EXPECT_EQ(got[5], (std::tuple{7, int(kPress), 300})); // the former fourth action
    EXPECT_EQ(r.editor.insertPosition(), 5);
}

// While not recording, a plain event is ignored. With the capture flag, the release of B sets the
// selected action's code to 5 and keeps its release kind.
TEST(MacroRecorder, OutsideARecordingAKeyIsCapturedForTheSelectedAction) {
    MacroRecord m = MacroOf(2);
    m.actions[1].kind = kRelease;
    MacroEditor e;
    e.load(&m, 0);
    e.select(1);
    MacroRecorder rec;
    const auto& us = UsKeyboardLayout::Instance();
    EXPECT_EQ(rec.onEvent(e, At(0, kVkB, 0), us), MacroRecorder::Outcome::kIgnored);
    EXPECT_EQ(rec.onEvent(e, At(5, kVkB, 1), us, true), MacroRecorder::Outcome::kCaptured);
    EXPECT_EQ(e.actions()[1].code, 5);
    EXPECT_EQ(e.actions()[1].kind, kRelease);
}

// A press seen before start() does not make the same key's press after the start count as a
// repeat.
TEST(MacroRecorder, AKeyHeldFromBeforeDoesNotHideTheFirstPress) {
    MacroRecord m = MacroOf(0);
    MacroEditor e;
    e.load(&m, 0);
    MacroRecorder rec;
    rec.onEvent(e, At(0, kVkA, 0), UsKeyboardLayout::Instance()); // seen before the start
    ASSERT_TRUE(rec.start(e, 10, kT0));
    EXPECT_EQ(rec.onEvent(e, At(10, kVkA, 0), UsKeyboardLayout::Instance()),
              MacroRecorder::Outcome::kRecorded);
}

} // namespace
} // namespace clicksmith
