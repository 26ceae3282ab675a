#pragma once

#include "core/program/L10n.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <fstream>
#include <iterator>

namespace ondrel::test {

// Catch-up on the live session, with the program's own text catalogue in English.
class LiveArchiveTest : public LiveSessionTest {
protected:
    static constexpr const char* kUnavailable = "This programme is not available for catch-up";

    void SetUp() override {
        L10n::install({.prefs = nullptr,
                       .systemLanguages = [] { return std::vector<std::string>{"en-GB"}; },
                       .readCatalog = []() -> std::optional<std::string> {
                           std::ifstream in(ONDREL_FIXTURES "/../../app/resources/Localizable.xcstrings");
                           if (!in) return std::nullopt;
                           return std::string(std::istreambuf_iterator<char>(in), {});
                       }});
    }
    void TearDown() override {
        LiveSessionTest::TearDown();
        L10n::install({});
    }

    int64_t nowSec() const { return clock.wallSeconds(); }

    // A programme that started `agoSec` before now and lasted `lengthSec`.
    EpgEvent past(int64_t agoSec, int64_t lengthSec, std::string title = "Evening News") const {
        return EpgEvent{.epgChannelId = "e1",
                        .startSec = nowSec() - agoSec,
                        .endSec = nowSec() - agoSec + lengthSec,
                        .title = std::move(title)};
    }

    // A channel with an archive: the Xtream stream id, or for an M3U playlist the template.
    Channel archived(const std::string& id,
                     std::optional<std::string> source = "?utc={utc}&lutc={lutc}") const {
        Channel c = channel(id, 1);
        c.archiveSid = id;
        c.archiveSource = std::move(source);
        c.archiveDays = 3;
        return c;
    }

    std::vector<std::string> seeks() const {
        std::vector<std::string> out;
        for (const std::string& call : engine.callTexts())
            if (call.starts_with("seek ")) out.push_back(call);
        return out;
    }

    // The engine's values change at its next tick, which runs at once.
    void script(ScriptedEngine::Step step) {
        engine.atTick(engine.ticks() + 1, std::move(step));
        engine.tick();
    }

    // The stream shows pictures from `position` on.
    void play(double position, std::optional<double> duration = 1800.0) {
        script({.state = PlaybackState::playing(),
                .position = position,
                .duration = duration,
                .seekable = true,
                .firstFrame = true});
    }

    // Fails the open stream and answers how long the session waits before it opens the
    // programme again, in steps of 100 ms; -1 when it does not within 10 s.
    int64_t reopenDelay(LiveSession& session, ScriptedEngine::Step failure) {
        script(std::move(failure));
        const size_t before = opens().size();
        session.tick();
        for (int64_t waited = 100; waited <= 10'000; waited += 100) {
            clock.advance(100);
            session.tick();
            pump();
            if (opens().size() > before) return waited;
        }
        return -1;
    }
};

} // namespace ondrel::test
