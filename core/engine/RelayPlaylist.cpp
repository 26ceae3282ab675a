/*
 * Recognises HLS and DASH manifests and rewrites the addresses in them through the caller's Relay
 * function. rewriteHls goes line by line and resolves each address against the base before
 * relaying it. rewriteDash scans the whole text for "://" and replaces only addresses standing
 * where the player reads them. Both build a new string and give nullopt at the first address that
 * is not http or https, so a half-rewritten manifest is never returned. Nothing is kept between
 * calls.
 */
#include "core/engine/RelayPlaylist.h"

#include "core/text/Ascii.h"

#include <array>

namespace ondrel::RelayPlaylist {
namespace {

bool schemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of a leading "scheme:", 0 when the text has none.
size_t schemeLength(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':') return i;
        // A character that no scheme holds ends the search, so the later colon in "seg/a:b.ts"
        // does not make "seg/a" a scheme.
        if (!schemeChar(text[i], i == 0)) return 0;
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    return text::trimAscii(text, " \t\r\n");
}

// "scheme://authority" of an absolute address, the whole text when it has no "://".
std::string_view origin(std::string_view url) {
    const size_t marker = url.find("://");
    if (marker == std::string_view::npos) return url;
    const size_t end = url.find_first_of("/?#", marker + 3);
    return end == std::string_view::npos ? url : url.substr(0, end);
}

// Resolves and relays one address; false when it is not a network address.
bool relayOne(std::string_view reference, std::string_view base, const Relay& relay, std::string& out) {
    const std::string absolute = resolve(base, trimmed(reference));
    // Checked before anything is appended, so a refused address leaves out as it was.
    if (!networkAddress(absolute)) return false;
    out += relay(absolute);
    return true;
}

// Rewrites every URI="..." attribute of a tag line.
bool rewriteTag(std::string_view line, std::string_view base, const Relay& relay, std::string& out) {
    // Everything before this position has already been written to out.
    size_t at = 0;
    while (true) {
        const size_t found = line.find("URI=\"", at);
        if (found == std::string_view::npos) break;
        const size_t start = found + 5;
        // Only the attribute itself: preceded by the tag's ":" or an attribute's ",".
        const bool attribute = found > 0 && (line[found - 1] == ':' || line[found - 1] == ',');
        const size_t close = line.find('"', start);
        // Without a closing quote the end of the address is unknown, so the whole tag fails.
        if (close == std::string_view::npos) return false;
        out += line.substr(at, start - at);
        if (attribute) {
            if (!relayOne(line.substr(start, close - start), base, relay, out)) return false;
        } else {
            // A longer name that merely ends in URI, such as X-URI="...", keeps its value
            // unchanged.
            out += line.substr(start, close - start);
        }
        // Stays on the closing quote, which the next copy, or the one after the loop, writes out.
        at = close;
    }
    out += line.substr(at);
    return true;
}

// Names without a namespace prefix; oneOf cuts the prefix off and ignores letter case.
constexpr std::array<std::string_view, 5> kUrlAttributes{"media", "initialization", "sourceurl", "href",
                                                         "index"};
constexpr std::array<std::string_view, 2> kUrlElements{"baseurl", "location"};

template <size_t N>
bool oneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    // A namespace prefix does not change what the name says.
    if (const size_t colon = name.rfind(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
    for (const std::string_view known : names)
        if (text::equalsIgnoringAsciiCase(name, known)) return true;
    return false;
}

// Whether the address starting at `start` is one the player reads: an element's text of
// BaseURL or Location, or a media, initialization, sourceURL, href or index attribute.
bool readByThePlayer(std::string_view text, size_t start) {
    if (start == 0) return false;
    const char before = text[start - 1];
    if (before == '"' || before == '\'') {
        size_t end = start - 1;
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '='))
            --end;
        size_t begin = end;
        while (begin > 0 && text[begin - 1] != ' ' && text[begin - 1] != '\t' && text[begin - 1] != '\n' &&
               text[begin - 1] != '<')
            --begin;
        return oneOf(text.substr(begin, end - begin), kUrlAttributes);
    }
    const std::string_view head = trimmed(text.substr(0, start));
    // Outside quotes the address must be the first thing after a tag, with at most white space
    // between them.
    if (!head.ends_with('>')) return false;
    const size_t open = head.rfind('<');
    if (open == std::string_view::npos) return false;
    std::string_view tag = head.substr(open + 1);
    // Leaves the bare name: "BaseURL" from a tag with attributes. A closing tag begins with "/"
    // and so gives an empty name, which matches nothing.
    tag = tag.substr(0, tag.find_first_of(" \t\r\n/>"));
    return oneOf(tag, kUrlElements);
}

} // namespace

Kind kindOf(std::string_view contentType, std::string_view head) {
    const std::string type = text::asciiLowered(contentType);
    // The content type decides before the body is looked at; the first bytes count only when it
    // names neither format.
    if (type.find("mpegurl") != std::string::npos) return Kind::hls;
    if (type.find("dash+xml") != std::string::npos || type.find("xml") != std::string::npos)
        return Kind::dash;
    // The byte order mark goes first, because the trimming below would stop at it and hide the
    // "#EXTM3U" behind it.
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    head = text::trimAscii(head, " \t\r\n");
    if (head.starts_with("#EXTM3U")) return Kind::hls;
    // Every markup answer is read whole: DASH, Smooth Streaming and the playlist formats.
    if (head.starts_with('<')) return Kind::dash;
    return Kind::media;
}

bool networkAddress(std::string_view url) {
    const size_t scheme = schemeLength(url);
    if (scheme == 0 || url.substr(scheme, 3) != "://") return false;
    const std::string_view name = url.substr(0, scheme);
    return text::equalsIgnoringAsciiCase(name, "http") || text::equalsIgnoringAsciiCase(name, "https");
}

std::string resolve(std::string_view base, std::string_view reference) {
    // The forms are tested from the most specific on: "//" has to come before "/", which would
    // match it too.
    if (schemeLength(reference) > 0) return std::string(reference);
    if (reference.starts_with("//"))
        return std::string(base.substr(0, schemeLength(base) + 1)) + std::string(reference);
    const std::string_view root = origin(base);
    if (reference.starts_with('/')) return std::string(root) + std::string(reference);
    const std::string_view withoutFragment = base.substr(0, base.find('#'));
    // An empty reference means the base itself, with its query but without its fragment.
    if (reference.empty()) return std::string(withoutFragment);
    if (reference.starts_with('#')) return std::string(withoutFragment) + std::string(reference);
    const std::string_view withoutQuery = withoutFragment.substr(0, withoutFragment.find('?'));
    if (reference.starts_with('?')) return std::string(withoutQuery) + std::string(reference);
    // A base without an authority before its query has no path to keep.
    const std::string_view path =
        root.size() <= withoutQuery.size() ? withoutQuery.substr(root.size()) : std::string_view{};
    const size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? "/" : path.substr(0, slash + 1);
    return std::string(root) + std::string(folder) + std::string(reference);
}

std::optional<std::string> rewriteHls(std::string_view text, std::string_view base, const Relay& relay) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line may lack its line break; at then ends up past the text and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        at = end + 1;
        const std::string_view content = trimmed(line);
        if (content.empty()) {
        } else if (content.starts_with('#')) {
            // Gets the untrimmed line, so a tag keeps its own blanks, while an address line is
            // written without them.
            if (!rewriteTag(line, base, relay, out)) return std::nullopt;
        } else if (!relayOne(content, base, relay, out)) {
            return std::nullopt;
        }
        // Blank lines are kept, and each line ends in a bare line feed, whatever ending it came
        // with.
        out += '\n';
    }
    return out;
}

std::optional<std::string> rewriteDash(std::string_view text, const Relay& relay) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // Text before copied is already in out; search is where the next "://" is looked for. They
    // part when an address is left as it is, which a later copy then picks up.
    size_t copied = 0;
    size_t search = 0;
    while (true) {
        const size_t marker = text.find("://", search);
        if (marker == std::string_view::npos) break;
        size_t start = marker;
        while (start > 0 && schemeChar(text[start - 1], false))
            --start;
        // The walk back also takes digits, "+", "-" and ".", which cannot begin a scheme, so
        // "1http" is shortened to "http".
        while (start < marker && !schemeChar(text[start], true))
            ++start;
        if (start == marker) return std::nullopt;
        const size_t end = std::min(text.find_first_of("\"'<> \t\r\n", marker), text.size());
        const std::string_view url = text.substr(start, end - start);
        // Applies to addresses the player does not read as well: one other scheme anywhere refuses
        // the manifest.
        if (!networkAddress(url)) return std::nullopt;
        if (readByThePlayer(text, start)) {
            out += text.substr(copied, start - copied);
            out += relay(url);
            copied = end;
        }
        // Continues behind the whole address, so a second "://" inside its query is not taken for
        // another address.
        search = end;
    }
    out += text.substr(copied);
    return out;
}

} // namespace ondrel::RelayPlaylist
