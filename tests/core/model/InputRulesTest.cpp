/*
 * Feeds input events to InputRules and checks the outcome, consumed or continues, and the calls
 * made on the target in their order. The target is a recorder: a case sets its state, and its
 * calls are noted as text such as "skip(-10)". The first table gives one event to fresh rules,
 * since those cases depend on the state alone. The wheel table sends several turns through the
 * same rules, because a fraction of a volume step is kept from one turn to the next.
 */
#include "core/model/window/InputRules.h"

#include "tests/core/model/RecordingInputTarget.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace ondrel {
namespace {

using test::RecordingInputTarget;
using Outcome = InputRules::Outcome;
using State = RecordingInputTarget::State;

// An empty key stands for a key without a PlayerKey of its own, such as a digit. command is the
// modifier of a menu shortcut such as Ctrl+F.
InputEvent press(std::optional<PlayerKey> key, bool command = false) {
    return {.kind = InputEvent::Kind::keyDown, .key = key, .command = command};
}
InputEvent moved() {
    return {.kind = InputEvent::Kind::mouseMoved};
}
// A positive delta raises the volume unless inverted is set. precise marks fine deltas, which
// count for less than whole lines.
InputEvent turn(double delta, bool precise = false, bool inverted = false) {
    return {.kind = InputEvent::Kind::wheel, .delta = delta, .precise = precise, .inverted = inverted};
}

// window and full set only the fullscreen flag, so a case names just the fields that differ from
// the defaults of State.
State window(State s = {}) {
    s.fullscreen = false;
    return s;
}
State full(State s = {}) {
    s.fullscreen = true;
    return s;
}

struct Case {
    const char* name;
    State state;
    InputEvent event;
    Outcome outcome;
    // Compared in full and in order; an empty list means that the target must not be called at
    // all.
    std::vector<std::string> calls;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside Case. Without it
// a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A case's name as a test name: letters and digits, the rest as '_'.
template <class Param>
std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    std::string name = info.param.name;
    // GoogleTest does not accept spaces or punctuation in test names. The cast is needed because
    // isalnum is undefined for negative char values. Names that differ only in punctuation would
    // become equal, and test names must be unique.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class InputRulesTable : public ::testing::TestWithParam<Case> {};

TEST_P(InputRulesTable, DecidesAndCalls) {
    const Case& c = GetParam();
    RecordingInputTarget target;
    target.state = c.state;
    InputRules rules;
    EXPECT_EQ(rules.handle(c.event, &target), c.outcome);
    EXPECT_EQ(target.calls, c.calls);
}

// A dialog comes before everything else, even before Escape with the guide open. In the full
// window a key normally reveals the display before it acts; a pending PIN prompt and a command
// shortcut prevent that. Up and Down change channel when live and otherwise move the volume by 10.
// The keys do not limit the volume at 100: from 100, Up asks for 110, whereas the wheel stops at
// 100. State is live by default, so catch-up and film cases must turn that off.
const Case kKeyCases[] = {
    // In the window only Escape with the guide open is taken.
    {"window Escape closes the guide",
     window({.guideOpen = true}),
     press(PlayerKey::escape),
     Outcome::consumed,
     {"closeGuide"}},
    {"window Escape without the guide continues", window(), press(PlayerKey::escape), Outcome::continues, {}},
    {"window F continues", window({.guideOpen = true}), press(PlayerKey::f), Outcome::continues, {}},
    {"window Space continues", window(), press(PlayerKey::space), Outcome::continues, {}},
    {"window mouse moved continues", window(), moved(), Outcome::continues, {}},
    {"window wheel continues", window(), turn(1), Outcome::continues, {}},
    {"window Escape with a dialog open goes to the dialog",
     window({.modal = true, .guideOpen = true}),
     press(PlayerKey::escape),
     Outcome::continues,
     {}},

    // The full window.
    {"mouse moved reveals the display", full(), moved(), Outcome::continues, {"poke"}},
    {"wheel over an open panel continues", full({.panelOpen = true}), turn(1), Outcome::continues, {}},
    {"Ctrl+F goes to the menu", full(), press(PlayerKey::f, true), Outcome::continues, {}},
    {"a key with a PIN prompt pending goes to it unrevealed",
     full({.pinPrompt = true}),
     press(PlayerKey::escape),
     Outcome::continues,
     {}},
    {"other keys reveal the display and continue", full(), press(std::nullopt), Outcome::continues, {"poke"}},

    {"catch-up Right nudges forward",
     full({.catchUp = true, .live = false}),
     press(PlayerKey::right),
     Outcome::consumed,
     {"poke", "archiveNudge(+10)"}},
    {"catch-up Left nudges back",
     full({.catchUp = true, .live = false}),
     press(PlayerKey::left),
     Outcome::consumed,
     {"poke", "archiveNudge(-10)"}},
    {"catch-up Space pauses the programme",
     full({.catchUp = true, .live = false}),
     press(PlayerKey::space),
     Outcome::consumed,
     {"poke", "archiveTogglePause"}},
    {"catch-up M is the general mute",
     full({.catchUp = true, .live = false}),
     press(PlayerKey::m),
     Outcome::consumed,
     {"poke", "toggleMute"}},

    {"film Right nudges forward",
     full({.film = true, .live = false}),
     press(PlayerKey::right),
     Outcome::consumed,
     {"poke", "filmNudge(+10)"}},
    {"film Left nudges back",
     full({.film = true, .live = false}),
     press(PlayerKey::left),
     Outcome::consumed,
     {"poke", "filmNudge(-10)"}},
    {"film Space pauses the film",
     full({.film = true, .live = false}),
     press(PlayerKey::space),
     Outcome::consumed,
     {"poke", "filmTogglePause"}},
    {"film Down lowers the volume",
     full({.film = true, .live = false, .volume = 50}),
     press(PlayerKey::down),
     Outcome::consumed,
     {"poke", "setVolume(40)"}},
    {"film Up raises the volume",
     full({.film = true, .live = false, .volume = 50}),
     press(PlayerKey::up),
     Outcome::consumed,
     {"poke", "setVolume(60)"}},

    {"F toggles the system full screen",
     full(),
     press(PlayerKey::f),
     Outcome::consumed,
     {"poke", "toggleWindowFullscreen"}},
    {"M toggles mute", full(), press(PlayerKey::m), Outcome::consumed, {"poke", "toggleMute"}},
    {"Space toggles pause", full(), press(PlayerKey::space), Outcome::consumed, {"poke", "togglePause"}},
    {"Escape in the system full screen leaves only that",
     full({.systemFullScreen = true}),
     press(PlayerKey::escape),
     Outcome::consumed,
     {"poke", "toggleWindowFullscreen"}},
    {"Escape otherwise leaves the full window",
     full(),
     press(PlayerKey::escape),
     Outcome::consumed,
     {"poke", "closeFullscreen"}},
    {"live Left skips back (ignored by the player)",
     full(),
     press(PlayerKey::left),
     Outcome::consumed,
     {"poke", "skip(-10)"}},
    {"live Right skips forward (ignored by the player)",
     full(),
     press(PlayerKey::right),
     Outcome::consumed,
     {"poke", "skip(+10)"}},
    {"live Down is the next channel", full(), press(PlayerKey::down), Outcome::consumed, {"poke", "zap(+1)"}},
    {"live Up is the previous channel", full(), press(PlayerKey::up), Outcome::consumed, {"poke", "zap(-1)"}},
    {"Up above 100 hands 110 to the player",
     full({.live = false, .volume = 100}),
     press(PlayerKey::up),
     Outcome::consumed,
     {"poke", "setVolume(110)"}},

    // A modal window over the full window takes every event.
    {"dialog open: F", full({.modal = true}), press(PlayerKey::f), Outcome::continues, {}},
    {"dialog open: Space", full({.modal = true}), press(PlayerKey::space), Outcome::continues, {}},
    {"dialog open: Escape",
     full({.modal = true, .systemFullScreen = true}),
     press(PlayerKey::escape),
     Outcome::continues,
     {}},
    {"dialog open: a digit", full({.modal = true}), press(std::nullopt), Outcome::continues, {}},
    {"dialog open: mouse moved", full({.modal = true}), moved(), Outcome::continues, {}},
    {"dialog open: wheel", full({.modal = true}), turn(5), Outcome::continues, {}},
};

// caseName puts the case's own name into the test name, so a failing row can be found without
// counting.
INSTANTIATE_TEST_SUITE_P(Keys, InputRulesTable, ::testing::ValuesIn(kKeyCases), caseName<Case>);

// A null target is allowed: nothing can be called, so the event is passed on.
TEST(InputRulesTest, WithoutATargetEverythingContinues) {
    InputRules rules;
    for (const InputEvent& event : {press(PlayerKey::escape), moved(), turn(3)})
        EXPECT_EQ(rules.handle(event, nullptr), Outcome::continues);
}

// Wheel turns in order, from one starting volume.
struct WheelCase {
    const char* name;
    int volume;
    // The turns go to one InputRules in this order, so a later turn can use what an earlier one
    // left over.
    std::vector<InputEvent> turns;
    std::vector<std::string> calls;
    double left; // the accumulator afterwards
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

// Unlike the keys, the wheel does not poke the display; it sets the volume and then shows it.
class VolumeWheelTable : public ::testing::TestWithParam<WheelCase> {};

TEST_P(VolumeWheelTable, StepsTheVolume) {
    const WheelCase& c = GetParam();
    RecordingInputTarget target;
    target.state = full({.volume = c.volume});
    InputRules rules;
    // Each turn is consumed, even one that is too small to change the volume or has a delta of 0.
    for (const InputEvent& event : c.turns)
        EXPECT_EQ(rules.handle(event, &target), Outcome::consumed);
    EXPECT_EQ(target.calls, c.calls);
    EXPECT_DOUBLE_EQ(rules.wheel(), c.left);
}

const WheelCase kWheelCases[] = {
    {"four precise deltas make one step",
     50,
     {turn(1, true), turn(1, true), turn(1, true), turn(1, true)},
     {"setVolume(51)", "showVolume(51)"},
     0},
    {"one line makes two steps", 50, {turn(1)}, {"setVolume(52)", "showVolume(52)"}, 0},
    {"an inverted line lowers", 50, {turn(1, false, true)}, {"setVolume(48)", "showVolume(48)"}, 0},
    {"inverted precise deltas lower",
     50,
     {turn(1, true, true), turn(1, true, true), turn(1, true, true), turn(1, true, true)},
     {"setVolume(49)", "showVolume(49)"},
     0},
    {"a fraction waits for the next turn",
     50,
     {turn(0.25), turn(0.375), turn(0.375)},
     {"setVolume(51)", "showVolume(51)", "setVolume(52)", "showVolume(52)"},
     0},
    {"the fraction is kept", 50, {turn(3, true)}, {}, 0.75},
    {"never above 100", 99, {turn(3)}, {"setVolume(100)", "showVolume(100)"}, 0},
    {"never below 0", 1, {turn(-3)}, {"setVolume(0)", "showVolume(0)"}, 0},
    {"from above 100 the first step sets 100", 150, {turn(1)}, {"setVolume(100)", "showVolume(100)"}, 0},
    {"a huge turn stays within the range",
     50,
     {turn(2147483647.0)},
     {"setVolume(100)", "showVolume(100)"},
     0},
    {"a flat turn changes nothing", 50, {turn(0)}, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Wheel, VolumeWheelTable, ::testing::ValuesIn(kWheelCases), caseName<WheelCase>);

TEST(InputRulesTest, TheWheelFractionCarriesAcrossGesturesAndTheWindow) {
    RecordingInputTarget target;
    target.state = full();
    InputRules rules;
    rules.handle(turn(3, true), &target); // 0.75
    // The next two turns are passed on, first in the window and then over an open panel, and must
    // not add to the 0.75 already collected.
    target.state.fullscreen = false;
    EXPECT_EQ(rules.handle(turn(3, true), &target), Outcome::continues);
    target.state.fullscreen = true;
    target.state.panelOpen = true;
    EXPECT_EQ(rules.handle(turn(3, true), &target), Outcome::continues);
    target.state.panelOpen = false;
    rules.handle(turn(1, true), &target); // 0.75 + 0.25
    // 0.75 and 0.25 make exactly one step from the default volume of 50. Had the two ignored turns
    // counted, another 1.5 steps would have been added and the volume would have gone past 51.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"setVolume(51)", "showVolume(51)"}));
}

} // namespace
} // namespace ondrel
