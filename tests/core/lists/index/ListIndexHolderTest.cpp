#include "core/lists/index/ListIndexHolder.h"

#include "core/lists/groups/GroupDecor.h"
#include "tests/support/ChannelBuilder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace ondrel;

namespace {

using Pairs = std::vector<ListIndex::Pair>;

struct Holder : ::testing::Test {
    std::shared_ptr<ListIndexHolder> holder = ListIndexHolder::create();
    std::atomic<int> heard{0};
    ListIndex::Ptr last;
    std::mutex lastLock;

    void SetUp() override {
        holder->addListener([this](const ListIndex::Ptr& index) {
            std::lock_guard guard(lastLock);
            last = index;
            ++heard;
        });
    }

    std::vector<Channel> list(const std::string& tag, int n = 3) {
        std::vector<Channel> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                test::channel(tag + std::to_string(i), tag + " Channel " + std::to_string(i), "DE | " + tag));
        return out;
    }
    bool load(int64_t playlist, const std::vector<Channel>& channels, const Pairs& films = {}) {
        return holder->load(playlist, channels, films, {}, {});
    }
    // Loads and waits for the build it queued.
    ListIndex::Ptr built(int64_t playlist, const std::vector<Channel>& channels) {
        load(playlist, channels);
        holder->drain();
        return holder->current();
    }
    std::vector<int64_t> cachedPlaylists() {
        std::vector<int64_t> out;
        for (const auto& i : holder->cached())
            out.push_back(i->playlistId());
        return out;
    }
};

} // namespace

TEST_F(Holder, StartsEmpty) {
    EXPECT_EQ(holder->current(), ListIndex::empty());
    EXPECT_EQ(holder->builds(), 0);
}

TEST_F(Holder, UnchangedLoadIsAnsweredByTheCurrentIndex) {
    const auto a = list("A");
    EXPECT_FALSE(load(1, a));
    holder->drain();
    const auto first = holder->current();
    EXPECT_EQ(first->playlistId(), 1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(load(1, a));
    EXPECT_EQ(holder->cacheHits(), 1);
    EXPECT_EQ(holder->current(), first);
    EXPECT_EQ(heard, 1); // listeners already have this index

    // Fields outside the signature and the alias table change nothing.
    auto b = a;
    b[0].logo = "http://logo";
    b[1].num = 77;
    b[2].streamUrl = "http://other";
    ChannelAliases aliases;
    aliases.entries.push_back({{std::nullopt, std::nullopt, std::string("x")},
                               {std::nullopt, std::nullopt, std::string("y")},
                               {ChannelAliases::arama}});
    EXPECT_TRUE(holder->load(1, b, {}, {}, aliases));
    EXPECT_EQ(holder->current(), first);
}

TEST_F(Holder, SwitchingBackComesFromTheCache) {
    built(1, list("A"));
    built(2, list("B"));
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(load(1, list("A")));
    EXPECT_EQ(holder->current()->playlistId(), 1);
    EXPECT_EQ(cachedPlaylists(), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(last, holder->current());
    EXPECT_EQ(holder->builds(), 2);
}

TEST_F(Holder, CacheKeepsThreeNewestFirstAndOnePerPlaylist) {
    for (int64_t p = 1; p <= 4; ++p)
        built(p, list("P" + std::to_string(p)));
    EXPECT_EQ(cachedPlaylists(), (std::vector<int64_t>{4, 3, 2}));
    const auto older = holder->cached()[1];
    built(3, list("P3-changed"));
    EXPECT_EQ(cachedPlaylists(), (std::vector<int64_t>{3, 4, 2}));
    EXPECT_NE(holder->cached()[0], older);
    // The replaced index is gone: loading its inputs again builds.
    EXPECT_FALSE(load(3, list("P3")));
    holder->drain();
}

TEST_F(Holder, LatestRequestWins) {
    EXPECT_FALSE(load(1, list("A")));
    EXPECT_FALSE(load(1, list("B")));
    holder->drain();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(holder->builds(), 1);
    EXPECT_EQ(holder->current()->signature(), ListIndex::signature(list("B"), {}, {}));
}

TEST_F(Holder, BuildOvertakenByAnAnsweredLoadIsDropped) {
    const auto a = list("A");
    // Hold the queue inside the listener of the first build.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    const std::string gate = holder->addListener([&](const ListIndex::Ptr&) {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    load(1, a);
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    const auto first = holder->current();
    EXPECT_FALSE(load(1, list("B"))); // queued behind the held listener
    EXPECT_TRUE(load(1, a));          // answered at once; raises the generation
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    holder->removeListener(gate);
    holder->drain();
    EXPECT_EQ(holder->current(), first);
    EXPECT_EQ(holder->builds(), 1);
}

TEST_F(Holder, HintsChangeRebuilds) {
    const auto a = list("A");
    built(1, a);
    GroupDecor::setHints("holder-test", {});
    EXPECT_FALSE(load(1, a));
    holder->drain();
    EXPECT_EQ(holder->builds(), 2);
}

TEST_F(Holder, ClearKeepsTheCache) {
    const auto a = list("A");
    built(1, a);
    holder->clear();
    EXPECT_EQ(holder->current()->playlistId(), -1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(load(1, a));
    EXPECT_EQ(holder->current()->playlistId(), 1);
    EXPECT_EQ(heard, 2);
}

TEST_F(Holder, ResetEmptiesCacheAndCounters) {
    built(1, list("A"));
    holder->reset();
    EXPECT_EQ(holder->builds(), 0);
    EXPECT_EQ(holder->cacheHits(), 0);
    EXPECT_TRUE(holder->cached().empty());
    EXPECT_FALSE(load(1, list("A")));
    holder->drain();
}

TEST_F(Holder, BuildNowMakesQueuedBuildsStale) {
    load(1, list("A"));
    holder->buildNow(2, list("B"), {}, {}, {});
    holder->drain();
    // The queued build of A may already have started; finished or not, it must not replace B.
    EXPECT_EQ(holder->current()->playlistId(), 2);
    EXPECT_LE(holder->builds(), 2);
}

TEST_F(Holder, ListenerMayCallBack) {
    holder->addListener([this](const ListIndex::Ptr& index) {
        EXPECT_EQ(holder->current(), index); // no deadlock: the lock is released
        holder->addListener([](const ListIndex::Ptr&) {});
    });
    built(1, list("A"));
}

TEST_F(Holder, RemovedListenerHearsNothing) {
    std::atomic<int> other{0};
    const std::string id = holder->addListener([&](const ListIndex::Ptr&) { ++other; });
    holder->removeListener(id);
    holder->removeListener("not-registered");
    built(1, list("A"));
    EXPECT_EQ(other, 0);
    EXPECT_EQ(heard, 1);
}

TEST_F(Holder, QueuedWorkOfAGoneHolderDoesNothing) {
    // A read held on the one queue keeps the orphan's build from starting before its holder is gone.
    std::promise<void> release;
    auto blocker = ListIndexHolder::create();
    blocker->load(
        [held = release.get_future().share()] {
            held.wait();
            return ListIndexHolder::Input{};
        },
        9, std::nullopt);
    std::atomic<int> goneHeard{0};
    auto gone = ListIndexHolder::create();
    gone->addListener([&goneHeard](const ListIndex::Ptr&) { ++goneHeard; });
    ASSERT_FALSE(gone->load(1, list("A"), {}, {}, {})); // a build was queued
    const ListIndex::Ptr sharedBefore = ListIndexHolder::shared().current();
    gone.reset();
    release.set_value();
    holder->drain(); // the orphaned build has run its course
    EXPECT_EQ(goneHeard, 0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(holder->current(), ListIndex::empty());
    EXPECT_EQ(ListIndexHolder::shared().current(), sharedBefore);
}

// The channels a build reads are the ones its live layer keeps, not a copy beside them.
TEST_F(Holder, TheLayerKeepsTheChannelsTheBuildRead) {
    const Channel* read = nullptr;
    holder->load(
        [&] {
            ListIndexHolder::Input input{.channels = list("A", 5)};
            read = input.channels.all().data();
            return input;
        },
        1, std::nullopt);
    holder->drain();
    const auto& live = holder->current()->live();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->list().data(), read);
    EXPECT_EQ(live->posOf(live->list()[3]), 3);
    EXPECT_EQ(live->names()[3], "A Channel 3");
    EXPECT_EQ(live->grps()[3], std::optional<std::string>("DE | A"));
}

// A stamped read is skipped while its stamp and the hints stay those of the last read, and
// made again when either moved, when the read named no state, or when no index answers.
TEST_F(Holder, AStampedLoadReadsOnlyWhatMayHaveChanged) {
    ListIndexHolder::Stamp now{1, 0};
    ListIndexHolder::Stamp readIn = now;
    std::vector<Channel> channels = list("A");
    int reads = 0;
    const ListIndexHolder::StampedReader reader{.stamp = [&] { return now; },
                                                .read =
                                                    [&] {
                                                        ++reads;
                                                        return ListIndexHolder::Stamped{
                                                            .input = {.channels = channels}, .stamp = readIn};
                                                    }};
    auto loadAndWait = [&] {
        holder->load(reader, 1, std::nullopt);
        holder->drain();
    };

    loadAndWait();
    loadAndWait();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(holder->builds(), 1);

    // A write that changed no input: read again, answered by the current index.
    now = readIn = {1, 1};
    loadAndWait();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(holder->builds(), 1);

    // Learned hints decode every group again.
    GroupDecor::setHints("stamped-load-test", {});
    loadAndWait();
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(holder->builds(), 2);

    // A read that saw a write land names no state: the next load reads again.
    now = {1, 2};
    readIn = {};
    channels = list("B");
    loadAndWait();
    loadAndWait();
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(holder->builds(), 3);
    EXPECT_EQ(holder->current()->live()->list(), channels);

    // The stamp is known, but the index built from it was pushed out: built again from a read.
    readIn = now;
    loadAndWait();
    holder->reset();
    loadAndWait();
    EXPECT_EQ(reads, 7);
    EXPECT_EQ(holder->builds(), 1);
    EXPECT_EQ(holder->current()->live()->list(), channels);
}

// An index that a build replaces, as the current one, in the cache or pushed out of it, is freed
// once no one else holds it; the build queue does not wait for that.
TEST_F(Holder, ReplacedIndexesAreFreed) {
    const std::weak_ptr<const ListIndex> replaced = built(1, list("A"));
    const std::weak_ptr<const ListIndex> pushedOut = built(2, list("B"));
    built(1, list("C"));
    for (int64_t playlist = 3; playlist <= 5; ++playlist)
        built(playlist, list("D"));
    ASSERT_EQ(cachedPlaylists(), (std::vector<int64_t>{5, 4, 3}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!replaced.expired() || !pushedOut.expired()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(replaced.expired());
    EXPECT_TRUE(pushedOut.expired());
}
