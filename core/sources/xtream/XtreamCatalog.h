#pragma once

#include "core/lists/naming/ChannelAliases.h"
#include "core/records/Channel.h"
#include "core/records/VodSeries.h"
#include "core/sources/xtream/LiveRaw.h"
#include "core/sources/xtream/XtreamServer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ondrel {

class XtreamClient;

namespace net {
class CancelToken;
}

// One downloaded stream array: the body file in the program's temporary folder and its
// fingerprint.
struct XtreamRawBody {
    std::filesystem::path file{};
    int32_t fp = 0;

    // Each object of the body as the streaming reader hands it over.
    void forEachObject(const std::function<void(int64_t index, const nlohmann::json& object)>& fn) const;
};

// One downloaded section: the stream array on disk and the category answer in memory. The
// body file belongs to the catalog; close() removes it, and so does the destructor, so no
// way out of a section leaves it behind.
class XtreamRawCatalog {
public:
    XtreamRawCatalog(XtreamRawBody streams, std::string categories);
    ~XtreamRawCatalog();
    XtreamRawCatalog(XtreamRawCatalog&& other) noexcept;
    XtreamRawCatalog& operator=(XtreamRawCatalog&& other) noexcept;
    XtreamRawCatalog(const XtreamRawCatalog&) = delete;
    XtreamRawCatalog& operator=(const XtreamRawCatalog&) = delete;

    const XtreamRawBody& streams() const { return streams_; }
    const std::string& categories() const { return categories_; }
    // Removes the body file; never fails.
    void close() noexcept;

private:
    XtreamRawBody streams_;
    std::string categories_;
};

// The category answer of a section.
struct XtreamCategoryIndex {
    std::unordered_map<std::string, std::string> names{};
    std::unordered_map<std::string, int64_t> order{}; // position in the answer array
    std::set<std::string> adult{};

    friend bool operator==(const XtreamCategoryIndex&, const XtreamCategoryIndex&) = default;
};

// Downloading an Xtream section and parsing its rows. Blocking; the parsers are pure
// functions of the downloaded files.
namespace XtreamCatalog {

inline constexpr const char* kBodyPrefix = "xt_body_";
// Body files older than this were left by a download that never finished its section.
inline constexpr int64_t kStaleSec = 3600;

// Streams to a body file (after a stale sweep), then the categories to memory. A failed
// category request removes the body file.
XtreamRawCatalog rawCatalog(XtreamClient& client, const std::string& streamsUrl,
                            const std::string& categoriesUrl,
                            const std::shared_ptr<net::CancelToken>& cancel = nullptr);
XtreamRawBody getToFile(XtreamClient& client, const std::string& url,
                        const std::shared_ptr<net::CancelToken>& cancel = nullptr);

// Length in bytes and CRC-32 (IEEE 802.3) of a file, read in 64 KiB pieces.
std::pair<int64_t, uint32_t> lengthAndCrc(const std::filesystem::path& file);
uint32_t crc32(uint32_t crc, const unsigned char* data, size_t size);
// (length * 31 + crc) modulo 2^32, read as signed.
int32_t fingerprint(int64_t length, uint32_t crc);

// Removes body files last modified more than kStaleSec ago from the folder; never fails and
// never touches other files.
void cleanStale(const std::filesystem::path& folder) noexcept;
void cleanStale() noexcept;

XtreamCategoryIndex categories(std::string_view body);
bool isAdultFlag(const nlohmann::json& object, std::string_view key);

std::vector<Channel> parseLive(const XtreamServer& server, int64_t playlistId, const XtreamRawCatalog& raw,
                               const ChannelAliases& aliases);
std::vector<Vod> parseVod(const XtreamServer& server, int64_t playlistId, const XtreamRawCatalog& raw);
std::vector<Series> parseSeries(int64_t playlistId, const XtreamRawCatalog& raw);

// The parsers one stream object at a time, `n` being the object's index in the array. An
// object without a usable id gives nothing.
struct ItemParse {
    const XtreamServer& server;
    int64_t playlistId;
    const XtreamCategoryIndex& index;
    std::string prefix; // the row ids' beginning, "<playlist id>:vod:" or ":series:"
};
struct LiveItem {
    XtreamLiveRaw raw;
    bool numGiven = false; // false: `num` is the default n + 1
};
std::optional<LiveItem> liveItem(const nlohmann::json& object, int64_t n, const XtreamCategoryIndex& index);
std::optional<Vod> vodItem(const nlohmann::json& object, int64_t n, const ItemParse& parse);
std::optional<Series> seriesItem(const nlohmann::json& object, int64_t n, const ItemParse& parse);
ItemParse vodParse(const XtreamServer& server, int64_t playlistId, const XtreamCategoryIndex& index);
ItemParse seriesParse(const XtreamServer& server, int64_t playlistId, const XtreamCategoryIndex& index);
// The live rows of the streams in list order: catch-up sources chosen across the whole list,
// information rows turned into separators, channels numbered.
// `facts`, when given, holds the name facts of every item (XtreamClient::nameFacts).
std::vector<Channel> liveChannels(const XtreamServer& server, int64_t playlistId,
                                  std::vector<XtreamLiveRaw> items, const ChannelAliases& aliases,
                                  std::vector<XtreamNameFacts> facts = {});

} // namespace XtreamCatalog

} // namespace ondrel
