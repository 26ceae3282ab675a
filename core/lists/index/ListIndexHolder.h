#pragma once

#include "core/lists/index/ListIndex.h"
#include "core/lists/naming/ChannelAliases.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// Builds list indexes one at a time on the serial "list-index" queue, skips the build when the
// inputs are those of the current or a recently built index, keeps the last three and tells
// its listeners about every newly current one.
class ListIndexHolder : public std::enable_shared_from_this<ListIndexHolder> {
public:
    using Pair = ListIndex::Pair;
    using Listener = std::function<void(const ListIndex::Ptr&)>;

    // What one build reads: the live channels and the film and series categories.
    struct Input {
        ChannelList channels{};
        std::vector<Pair> films{};
        std::vector<Pair> series{};
    };
    // Reads a playlist's input; it runs on the queue, so whatever it reads must outlive it.
    using InputReader = std::function<Input()>;
    // Numbers that name one state of what a reader reads; empty when it has none.
    using Stamp = std::vector<uint64_t>;
    struct Stamped {
        Input input{};
        // The state the input was read in; empty when a write came while it was read.
        Stamp stamp{};
    };
    // A reader that can name the state of what it reads without reading it, so that a load of
    // a state already read knows its signature at once. Both run on the queue, so whatever
    // they read must outlive them.
    struct StampedReader {
        std::function<Stamp()> stamp;
        std::function<Stamped()> read;
    };

    static constexpr size_t cacheSize = 3;

    // The process-wide holder.
    static ListIndexHolder& shared();
    // A holder of its own (tests, tools); it shares the one "list-index" queue.
    static std::shared_ptr<ListIndexHolder> create();

    ListIndex::Ptr current() const;

    // A random UUID under which the listener is kept.
    std::string addListener(Listener listener);
    void removeListener(const std::string& id);

    // Reads the playlist with `read` on the queue, then loads it. Without an alias table, the
    // one given last for the playlist is used, else an empty one.
    void load(InputReader read, int64_t playlistId, const std::optional<ChannelAliases>& aliases);
    // The same; reads nothing while the stamp is that of the input last read for the playlist.
    void load(StampedReader read, int64_t playlistId, const std::optional<ChannelAliases>& aliases);
    // True when answered by the current or a cached index; false when a build was queued.
    bool load(int64_t playlistId, const std::vector<Channel>& channels, const std::vector<Pair>& films,
              const std::vector<Pair>& series, const ChannelAliases& aliases);
    // Builds and publishes on the calling thread, ignoring the current index and the cache.
    void buildNow(int64_t playlistId, const std::vector<Channel>& channels, const std::vector<Pair>& films,
                  const std::vector<Pair>& series, const ChannelAliases& aliases);

    // Waits for everything queued so far; never call it from the queue.
    void drain();
    void clear();
    void reset();

    long builds() const;
    long cacheHits() const;
    // The cached indexes, most recently used first.
    std::vector<ListIndex::Ptr> cached() const;

    ListIndexHolder(const ListIndexHolder&) = delete;
    ListIndexHolder& operator=(const ListIndexHolder&) = delete;

private:
    ListIndexHolder() = default;

    // The generation a build of these inputs is to publish under; none when the current or a
    // cached index answers them (a cached one becomes the current).
    std::optional<int64_t> generationToBuild(int64_t playlistId, const std::vector<Channel>& channels,
                                             const std::vector<Pair>& films, const std::vector<Pair>& series);
    std::optional<int64_t> generationToBuild(int64_t playlistId, int64_t signature);
    void buildAndPublish(int64_t generation, int64_t playlistId, ChannelList channels,
                         const std::vector<Pair>& films, const std::vector<Pair>& series,
                         const ChannelAliases& aliases);
    // Runs the work on the queue while the holder still exists.
    void onQueue(std::function<void(ListIndexHolder&)> work);
    // The alias table a catalog load builds with; remembers a given one for the playlist.
    ChannelAliases aliasesFor(int64_t playlistId, const std::optional<ChannelAliases>& aliases);
    void notify(const std::vector<Listener>& listeners, const ListIndex::Ptr& index) const;
    std::vector<Listener> listenersLocked() const;

    mutable std::mutex lock_;
    ListIndex::Ptr current_ = ListIndex::empty();
    int64_t gen_ = 0;
    std::vector<ListIndex::Ptr> cache_;
    std::map<std::string, Listener> listeners_;
    long builds_ = 0;
    long cacheHits_ = 0;
    std::map<int64_t, ChannelAliases> lastAliases_;
    // Per playlist, the signature of the keys last read under a stamp and hints version: while
    // both stay, a load knows its signature without reading anything.
    struct Known {
        Stamp stamp;
        int64_t hintsVersion = 0;
        int64_t signature = 0;
    };
    std::map<int64_t, Known> known_;
};

} // namespace ondrel
