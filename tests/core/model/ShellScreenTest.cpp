/*
 * Checks which screen the shell shows for a list gate, an app phase and the full-window flag, and
 * which text and icon the gate's card carries. The table runs each combination through
 * ShellScreen::choose() and ShellScreen::videoLayer(), so one row fixes both answers.
 */
#include "core/model/window/ShellScreen.h"

#include <gtest/gtest.h>
#include <ostream>

namespace ondrel {

// Sits in the namespace of ShellScreen and outside the test namespaces, because GoogleTest finds
// it through the type of its argument.
inline void PrintTo(const ShellScreen& screen, std::ostream* os) {
    *os << ShellScreen::name(screen.kind) << (screen.loadingText ? " with text" : "");
}

namespace test {
namespace {

using Kind = ShellScreen::Kind;

TEST(ShellScreenTest, TheGateAndThePhaseChooseTheScreen) {
    struct Case {
        const char* label;
        ListGate gate;
        AppPhase phase;
        bool fullscreen;
        ShellScreen screen;
        bool videoLayer;
    };
    // The rows fix an order of precedence. A failed phase wins even while the gate is checking;
    // then a gate that is not open hides the phase, ready or not; only behind an open gate does
    // the phase decide. The full window matters in the ready case alone: open and ready gives tabs
    // without it and black with it, while a failure looks the same either way.
    const Case cases[] = {
        {"checking while starting",
         ListGate::checking,
         AppPhase::starting(),
         false,
         {Kind::gate, false},
         false},
        {"checking while a list loads",
         ListGate::checking,
         AppPhase::loading("A"),
         false,
         {Kind::gate},
         false},
        {"checking though ready", ListGate::checking, AppPhase::ready(), false, {Kind::gate}, false},
        {"checking in the full window", ListGate::checking, AppPhase::ready(), true, {Kind::gate}, false},
        {"no list", ListGate::noList, AppPhase::needSource(), false, {Kind::gate}, false},
        {"no list though ready", ListGate::noList, AppPhase::ready(), false, {Kind::gate}, false},
        {"loading with its name",
         ListGate::open,
         AppPhase::loading("Sport"),
         false,
         {Kind::loading, true},
         false},
        {"starting: the icon alone",
         ListGate::open,
         AppPhase::starting(),
         false,
         {Kind::loading, false},
         false},
        {"no source: the icon alone", ListGate::open, AppPhase::needSource(), false, {Kind::loading}, false},
        {"failed", ListGate::open, AppPhase::failed("HTTP 503"), false, {Kind::failure}, false},
        {"failed in the full window", ListGate::open, AppPhase::failed("x"), true, {Kind::failure}, false},
        {"ready", ListGate::open, AppPhase::ready(), false, {Kind::tabs}, true},
        {"ready in the full window", ListGate::open, AppPhase::ready(), true, {Kind::black}, true},
        // A failed start never reaches the panel: shown as the failure, not as a wait.
        {"failed start while checking",
         ListGate::checking,
         AppPhase::failed("disk"),
         false,
         {Kind::failure},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShellScreen::choose(c.gate, c.phase, c.fullscreen), c.screen);
        // The video layer does not depend on the full window. In these rows it is there only when
        // the gate is open and the phase is ready, under the tabs as well as the black screen.
        EXPECT_EQ(ShellScreen::videoLayer(c.gate, c.phase), c.videoLayer);
    }
}

TEST(ShellScreenTest, TheGateCardFollowsTheGate) {
    const GateCard checking = GateCard::of(ListGate::checking);
    EXPECT_EQ(checking.icon, "od_kilit");
    EXPECT_EQ(checking.titleKey, "ReportMore.busy");
    EXPECT_EQ(checking.messageKey, "LiveStatus.connecting");
    const GateCard noList = GateCard::of(ListGate::noList);
    EXPECT_EQ(noList.icon, "od_bilgi");
    EXPECT_EQ(noList.titleKey, "I18n.noListTitle");
    EXPECT_EQ(noList.messageKey, "I18n.noListBody");
    // Shares its icon with noList, so only the title and message keys tell the two cards apart.
    const GateCard noPanel = GateCard::of(ListGate::noPanel);
    EXPECT_EQ(noPanel.icon, "od_bilgi");
    EXPECT_EQ(noPanel.titleKey, "I18n.noPanelTitle");
    EXPECT_EQ(noPanel.messageKey, "I18n.noPanelBody");
}

} // namespace
} // namespace test
} // namespace ondrel
