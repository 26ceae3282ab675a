/*
 * Reads the panel's JSON answers into playlists, messages and support states, taking nothing from
 * the network itself. parseLists() chooses between the "playlists" array, read by fromPlaylists(),
 * and the single "source" object; both pass M3U addresses to parseXtreamGetPhp(), which recognises
 * those that really name an Xtream account. Small helpers treat a missing field and one of the
 * wrong type alike, so the readers need few checks of their own.
 */
#include "core/json/JsonFields.h"
#include "core/net/UrlCoding.h"
#include "core/sources/panel/PanelClient.h"
#include "core/text/Ascii.h"
#include "core/text/ControlChars.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ondrel {

namespace {

using nlohmann::json;

// Also true for an empty text, where nothing is found either.
bool isSpacesOrTabs(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A JSON number with no fractional part; texts and Booleans are not numbers here.
std::optional<int64_t> wholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double n = value.get<double>();
        // The round trip through an integer drops the fraction, so 3.0 gives 3 while 3.5 differs
        // from 3 and gives nothing.
        if (n == static_cast<double>(static_cast<int64_t>(n))) return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

// The pointer looks into the given object and holds only as long as that object lives unchanged.
// Null stands for a missing key and for a parent that is not an object; a JSON null is returned as
// a value.
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Characters an address may not carry unescaped, and escapes that are not two hex digits:
// such a text is not a URL at all.
bool isWellFormed(std::string_view url) {
    static constexpr std::string_view forbidden = " \"<>\\^`{|}";
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // The range refuses spaces, control characters and each byte above ASCII, so an address
        // with unescaped UTF-8 is not accepted.
        if (c < 0x21 || c >= 0x7f || forbidden.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        // Both digits must lie inside the text: in "a%4" the sign is at 1 and 1 + 2 reaches the
        // size 3, so it is refused before either digit is read.
        if (c == '%' &&
            (i + 2 >= url.size() || net::hexDigitValue(url[i + 1]) < 0 || net::hexDigitValue(url[i + 2]) < 0))
            return false;
    }
    return true;
}

// A name or an address is a JSON string or no field at all: null, numbers, Booleans, objects
// and arrays read as the empty text.
std::string stringField(const json& object, std::string_view key) {
    const json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Playlists are fetched over the web only; any other address is refused as the answer is read.
bool isWebAddress(std::string_view url) {
    return net::isHttpUrl(text::trimWhitespace(url));
}

// A list name as the list keeps it: without control characters, bounded.
std::string listName(const std::string& name) {
    // Control characters go first, so the bound counts only bytes that are kept.
    return std::string(text::utf8Prefix(text::withoutControls(name), PanelClient::kMaxNameBytes));
}

} // namespace

// Splits the address by hand into scheme, host, port, path and query, and gives nothing at the
// first part that does not fit. Success needs a path ending in "get.php" and both a "username" and
// a "password" item. The checks run before decoding, so an escaped separator cannot shift the
// borders between the parts.
std::optional<PanelClient::XtreamLink> PanelClient::parseXtreamGetPhp(std::string_view input) {
    const std::string url = text::trim(input);
    if (url.empty() || !isWellFormed(url)) return std::nullopt;

    // Scheme: a letter, then letters, digits, "+", "-" or ".", before any "/", "?" or "#".
    const size_t colon = url.find(':');
    // With none of the three marks the search gives npos, which is above any colon position, so
    // the test passes.
    if (colon == std::string::npos || colon == 0 || url.find_first_of("/?#") < colon) return std::nullopt;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return std::nullopt;
    for (size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    const std::string scheme = url.substr(0, colon);
    if (url.compare(colon + 1, 2, "//") != 0) return std::nullopt; // no authority, so no host

    const size_t authorityStart = colon + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    std::string_view authority = std::string_view(url).substr(authorityStart, authorityEnd - authorityStart);
    // The last "@" ends the user information, so a password there that holds an "@" itself does
    // not leak into the host.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host = authority;
    std::optional<std::string> port;
    size_t portColon = std::string_view::npos;
    // A bracketed IPv6 host contains colons of its own, so the port is looked for only after the
    // closing bracket, and nothing but a colon may follow it.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            portColon = close + 1;
        }
    } else {
        // The first colon splits host and port. In "a:1:2" the rest is "1:2", which the digit
        // check below refuses.
        portColon = authority.find(':');
        if (portColon != std::string_view::npos) host = authority.substr(0, portColon);
    }
    if (portColon != std::string_view::npos) {
        const std::string_view digits = authority.substr(portColon + 1);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        // A colon with nothing after it is allowed and counts as no port.
        if (!digits.empty()) {
            // Leading zeros are dropped but one digit is kept: "0080" becomes "80", and "000"
            // finds no other digit, so the last position 2 is used and gives "0".
            const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
            const std::string_view significant = digits.substr(first);
            // The length is tested first, so std::stoul never sees a number too large for it,
            // which would throw.
            if (significant.size() > 5 || std::stoul(std::string(significant)) > 65535) return std::nullopt;
            port = std::string(significant);
        }
    }
    if (host.empty()) return std::nullopt;

    const size_t queryMark = url.find('?', authorityEnd);
    const size_t fragmentMark = url.find('#', authorityEnd);
    // The path ends at the first mark; one that is absent is npos and loses to the size of the
    // text.
    const size_t pathEnd = std::min({queryMark, fragmentMark, url.size()});
    const std::string path =
        net::percentDecoded(std::string_view(url).substr(authorityEnd, pathEnd - authorityEnd));
    const std::string lowered = text::asciiLowered(path);
    // Only the end of the path counts, in any letter case, so the script may lie in a subfolder.
    if (lowered.size() < 7 || lowered.compare(lowered.size() - 7, 7, "get.php") != 0) return std::nullopt;

    // Items are split at "&" and at the first "=" before decoding, so an escaped "&" or a later
    // "=" stays in the value. Of a repeated key the last value wins.
    std::map<std::string, std::string> items;
    // A "?" behind the "#" belongs to the fragment and starts no query. An absent fragment is
    // npos, above any real position.
    if (queryMark != std::string::npos && queryMark < fragmentMark) {
        const std::string_view query =
            std::string_view(url).substr(queryMark + 1, std::min(fragmentMark, url.size()) - queryMark - 1);
        size_t from = 0;
        while (from <= query.size()) {
            const size_t amp = std::min(query.find('&', from), query.size());
            const std::string_view item = query.substr(from, amp - from);
            // An item without "=" has no value and is not collected.
            if (const size_t eq = item.find('='); eq != std::string_view::npos)
                items[net::percentDecoded(item.substr(0, eq))] = net::percentDecoded(item.substr(eq + 1));
            // After the last item this is one past the query's size, which ends the loop.
            from = amp + 1;
        }
    }
    const auto user = items.find("username");
    const auto pass = items.find("password");
    // Both keys must be present, but their values may be empty.
    if (user == items.end() || pass == items.end()) return std::nullopt;

    // Only scheme, host and port go into the base; user information, path and query are left
    // behind. The port is the shortened one, so "host:08080" comes out as "host:8080".
    std::string base = scheme + "://" + net::percentDecoded(host);
    if (port) base += ":" + *port;
    return XtreamLink{base, user->second, pass->second};
}

// Elements without a usable web address are dropped, the rest keep their order. A result that is
// not empty has exactly one default list.
std::vector<PanelList> PanelClient::fromPlaylists(const json& array,
                                                  const std::function<std::string(int)>& numbered) {
    std::vector<PanelList> lists;
    if (!array.is_array()) return lists;
    // Counts the raw elements, before any are dropped, so unusable entries use up the limit too.
    if (array.size() > kMaxLists) throw PanelError("Invalid response");
    bool defaultTaken = false;
    int position = 0;
    for (const json& element : array) {
        ++position; // skipped elements count too
        if (!element.is_object()) continue;
        const std::string url = text::trim(stringField(element, "url"));
        if (url.empty() || !isWebAddress(url)) continue;

        PanelList list;
        const json* isDefault = member(element, "isDefault");
        const bool wantsDefault = isDefault && JsonRead::flag(*isDefault).value_or(false);
        // The first accepted list with the flag wins and later flags are ignored. The address
        // check came earlier, so a dropped element cannot take the default away.
        list.isDefault = wantsDefault && !defaultTaken;
        defaultTaken = defaultTaken || wantsDefault;

        const std::string name = listName(stringField(element, "name"));
        // With an unusable second element, an unnamed third one becomes "Liste 3", although it is
        // the second list in the result.
        list.name = text::isBlank(name) ? numbered(position) : name;
        if (const auto link = parseXtreamGetPhp(url)) {
            list.type = "XTREAM";
            list.url = link->host;
            list.user = link->username;
            list.pass = link->password;
        } else {
            list.type = "M3U";
            list.url = url;
        }
        lists.push_back(std::move(list));
    }
    // When no accepted list has the flag, the first one becomes the default.
    if (!lists.empty() && !defaultTaken) lists.front().isDefault = true;
    return lists;
}

std::vector<PanelList> PanelClient::parseLists(const json& object, const std::string& defaultName,
                                               const std::function<std::string(int)>& numbered) {
    // An empty array falls through to "source". One with elements is final, even if none of them
    // is usable and the result is empty.
    if (const json* playlists = member(object, "playlists");
        playlists && playlists->is_array() && !playlists->empty())
        return fromPlaylists(*playlists, numbered);

    const json* source = member(object, "source");
    if (!source || !source->is_object()) return {};
    // The type is compared exactly, so another spelling or letter case ends in the empty result at
    // the bottom.
    const std::string type = optString(*source, "type");
    if (type == "M3U") {
        const std::string url = text::trim(stringField(*source, "m3uUrl"));
        if (url.empty() || !isWebAddress(url)) return {};
        PanelList list{.name = defaultName, .isDefault = true};
        if (const auto link = parseXtreamGetPhp(url)) {
            list.type = "XTREAM";
            list.url = link->host;
            list.user = link->username;
            list.pass = link->password;
        } else {
            list.type = "M3U";
            list.url = url;
        }
        return {list};
    }
    if (type == "XTREAM") {
        const json* xtream = member(*source, "xtream");
        if (!xtream || !xtream->is_object()) return {};
        // Here the host is kept as sent, apart from trimming: it does not go through
        // parseXtreamGetPhp(), so a path in it stays.
        const std::string host = text::trim(stringField(*xtream, "host"));
        if (!isWebAddress(host)) return {};
        return {PanelList{.name = defaultName,
                          .type = "XTREAM",
                          .url = host,
                          .user = optString(*xtream, "username"),
                          .pass = optString(*xtream, "password"),
                          .isDefault = true}};
    }
    return {};
}

std::vector<PanelMessage> PanelClient::parseMessages(const json& answer) {
    const json* messages = member(answer, "messages");
    if (!messages || !messages->is_array()) return {};
    for (const json& element : *messages)
        if (!element.is_object()) return {}; // one stray element spoils the whole array
    const auto textOf = [](const json& element, std::string_view key) -> std::optional<std::string> {
        const json* value = member(element, key);
        // Numbers and Booleans are read as their text like every panel field; null and
        // nested values hold no text to show (not the word "null").
        if (!value || !(value->is_string() || value->is_number() || value->is_boolean())) return std::nullopt;
        std::string text = JsonRead::text(*value);
        // A blank text is treated as absent, so whoever shows the message need not test for it.
        if (isSpacesOrTabs(text)) return std::nullopt;
        return text;
    };
    std::vector<PanelMessage> out;
    // Messages are not filtered: each element gives one, in the order of the answer, even when its
    // texts are all absent.
    for (const json& element : *messages) {
        out.push_back(PanelMessage{.id = optString(element, "id"),
                                   .title = textOf(element, "title"),
                                   .body = textOf(element, "body"),
                                   .imageUrl = textOf(element, "imageUrl"),
                                   .from = textOf(element, "from"),
                                   .webUrl = textOf(element, "webUrl")});
    }
    return out;
}

// The states are tried in a fixed order: request, active session, ended, none. An answer with both
// "request" and "active" is therefore a request, as long as that request has an id.
SupportPoll PanelClient::parsePoll(const json& answer) {
    if (const json* request = member(answer, "request"); request && request->is_object()) {
        const std::string id = optString(*request, "id");
        // Without an id the request cannot be answered, so it is passed over and the next state is
        // tried.
        if (!id.empty()) {
            std::string origin = optString(*request, "origin");
            // An unknown or missing origin is read as "helper", so callers meet only these four
            // values.
            if (origin != "helper" && origin != "device" && origin != "takeover" && origin != "detach")
                origin = "helper";
            const json* by = member(*request, "by");
            return {SupportPoll::Request{id, origin, by && by->is_string() ? by->get<std::string>() : ""}};
        }
    }
    if (const json* active = member(answer, "active"); active && active->is_object()) {
        const std::string id = optString(*active, "id");
        if (!id.empty()) {
            SupportPoll::Active session{id, {}};
            const json* ops = member(answer, "ops");
            // A single element that is not an object discards all operations, but the session
            // itself is still reported as active, with an empty list.
            const bool allObjects =
                ops && ops->is_array() &&
                std::all_of(ops->begin(), ops->end(), [](const json& e) { return e.is_object(); });
            if (allObjects) {
                for (const json& element : *ops) {
                    const json* seq = member(element, "seq");
                    const json* type = member(element, "type");
                    const std::optional<int64_t> number = seq ? wholeNumber(*seq) : std::nullopt;
                    // An operation lacking a whole "seq" or a text "type" is skipped alone, and
                    // the others stay. A "seq" of 5.0 counts as 5, while the text "5" does not
                    // count.
                    if (!number || !type || !type->is_string()) continue;
                    const json* payload = member(element, "payload");
                    // A missing payload or one of another type becomes an empty object, so the
                    // operation's reader can look up keys without testing the type.
                    session.ops.push_back(
                        SupportOp{*number, type->get<std::string>(),
                                  payload && payload->is_object() ? *payload : json::object()});
                }
            }
            return {session};
        }
    }
    // Any value but null ends the session here, even false or 0; its text is handed on.
    if (const json* ended = member(answer, "ended"); ended && !ended->is_null())
        return {SupportPoll::Ended{JsonRead::text(*ended)}};
    return {SupportPoll::None{}};
}

} // namespace ondrel
