#pragma once

#include "core/net/Http.h"
#include "core/records/EpgEvent.h"
#include "core/sources/http/XtreamError.h"
#include "core/sources/m3u/XtreamDetails.h"
#include "core/sources/xtream/LiveRaw.h"
#include "core/sources/xtream/XtreamServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

struct ChannelAliases;

// Client of Xtream panel servers: builds the API and stream addresses, performs requests with
// the program's user agent, turns failed answers into XtreamError, passes each server's
// "Date" to the server clock and learns the server's time-zone offset from its listings for
// timeshift addresses. Blocking; safe from several threads at once.
class XtreamClient {
public:
    using Server = XtreamServer;
    using Error = XtreamError;
    using VodInfo = XtreamVodInfo;
    using SeriesEp = XtreamSeriesEp;
    using SeriesSeasonRaw = XtreamSeriesSeasonRaw;
    using SeriesInfoRaw = XtreamSeriesInfoRaw;
    using LiveRaw = XtreamLiveRaw;
    using ArchiveSource = XtreamArchiveSource;

    static constexpr const char* kUserAgent = "OndrelPlayer/2.0";
    static constexpr double kRequestTimeoutSec = 60;

    // Without a session a default one is used.
    explicit XtreamClient(std::optional<net::HttpClient> session = std::nullopt);

    // The learned offset: the server's wall clock minus UTC, in seconds.
    int64_t serverTzOffsetSec() const;

    // Called with the time of every parsed "Date" header, in milliseconds since 1970;
    // initially it feeds ServerClock::shared().
    std::function<void(int64_t unixMs)> onServerTime;

    // Addresses. Credentials are form-encoded in queries; in stream paths they and the ids
    // are inserted as stored, except characters that would break the address.
    static std::string enc(std::string_view text);
    // One credential or id as a stream path writes it; whoever rewrites stored addresses
    // must use this very form.
    static std::string pathSegment(std::string_view text);
    static std::string api(const Server& server, std::optional<std::string_view> action = std::nullopt);
    static std::string xmltvUrl(const Server& server);
    static std::string liveUrl(const Server& server, std::string_view streamId);
    // The same from the part before the stream id, liveUrlBase, made once for a whole list.
    static std::string liveUrlBase(const Server& server);
    static std::string liveUrl(const std::string& base, std::string_view streamId);
    static std::string movieUrl(const Server& server, std::string_view streamId, std::string_view extension);
    static std::string episodeUrl(const Server& server, std::string_view episodeId,
                                  std::string_view extension);
    std::string archiveUrl(const Server& server, std::string_view streamId, int64_t startSec,
                           int64_t durationMin) const;

    // One GET; answers the body. Throws XtreamError ("Bad URL", "HTTP <code>") or the
    // transport's net::HttpError (also "Cancelled" once `cancel` is set).
    std::string get(const std::string& url, std::shared_ptr<net::CancelToken> cancel = nullptr);
    // The request every exchange of the client uses; throws XtreamError "Bad URL" for an
    // address that is not http or https.
    net::HttpRequest request(const std::string& url,
                             std::shared_ptr<net::CancelToken> cancel = nullptr) const;
    // Status check and server-time capture of every answer.
    void checkResponse(const net::HttpResponse& response);
    const net::HttpClient& session() const { return session_; }

    // Account.
    std::optional<int64_t> accountExpiry(const Server& server);
    bool authenticate(const Server& server);
    std::optional<std::string> accountMessage(const Server& server);

    // Programme listings of one channel.
    std::vector<EpgEvent> fullEpg(const Server& server, std::string_view streamId,
                                  const std::string& channelEpgId);
    std::vector<EpgEvent> shortEpg(const Server& server, std::string_view streamId,
                                   const std::string& channelEpgId, int64_t limit);
    std::vector<EpgEvent> parseListings(std::string_view body, const std::string& channelEpgId);

    // Film and series details; absent on any failure. Never throw.
    std::optional<VodInfo> vodInfo(const Server& server, std::string_view streamId);
    std::optional<SeriesInfoRaw> seriesInfo(const Server& server, std::string_view seriesId);
    static SeriesInfoRaw parseSeriesInfo(const Server& server, const nlohmann::json& root);
    static std::optional<VodInfo> parseVodInfo(const nlohmann::json& root);

    // Catch-up: the archive days of a live object, and the source of every channel.
    static int64_t archiveDaysOf(const nlohmann::json& object);
    static std::vector<std::optional<ArchiveSource>> archiveSources(const std::vector<LiveRaw>& items,
                                                                    const ChannelAliases& aliases);
    // The same with the name facts of every item given (one per item, in order).
    static std::vector<std::optional<ArchiveSource>> archiveSources(const std::vector<LiveRaw>& items,
                                                                    const ChannelAliases& aliases,
                                                                    std::vector<XtreamNameFacts> facts);
    static XtreamNameFacts nameFacts(const LiveRaw& item);

    // Absent for an absent, blank or "null" text; otherwise the text untrimmed.
    static std::optional<std::string> nb(const std::optional<std::string>& text);
    // Lenient base64: the decoded text when the text decodes to valid UTF-8, else the text.
    static std::string b64(std::string_view text);
    // "Date" header time in milliseconds; absent when it does not parse.
    static std::optional<int64_t> parseHttpDate(std::string_view text);

private:
    std::optional<nlohmann::json> userInfo(const Server& server);
    std::vector<EpgEvent> listings(const std::string& url, const std::string& channelEpgId);

    net::HttpClient session_;
    mutable std::mutex lock_;
    int64_t tz_ = 0;
};

} // namespace ondrel
