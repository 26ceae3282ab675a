#include "core/text/Ascii.h"
#include "core/trace/Trace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace ondrel::trace {
namespace {

constexpr std::string_view kMask = "***";

// Xtream stream paths: "/live/", "/movie/", "/series/", "/timeshift/" and "/hls/", then user
// and password.
bool isStreamKind(std::string_view segment) {
    static constexpr std::array<std::string_view, 5> kinds{"live", "movie", "series", "timeshift", "hls"};
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](auto k) { return text::equalsIgnoringAsciiCase(segment, k); });
}

// The short live form "/<user>/<pass>/<stream id>[.<ext>]".
bool isStreamId(std::string_view segment) {
    const size_t dot = segment.find('.');
    const std::string_view id = segment.substr(0, dot);
    if (id.empty()) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "/<user>/<pass>/<stream id>[.<ext>]", also with a trailing slash or a file below the id
// ("/<user>/<pass>/<id>/index.m3u8").
bool isShortLiveForm(const std::vector<std::string_view>& parts) {
    if (parts.size() < 4 || parts.size() > 5 || !parts[0].empty()) return false;
    if (parts[1].empty() && parts[2].empty()) return false;
    if (!isStreamId(parts[3])) return false;
    return parts.size() == 4 || parts[4].empty() || parts[4].find('.') != std::string_view::npos;
}

// Whether the text after a colon of an authority is a port number.
bool isPort(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The end of the authority in `rest` (scheme and "//" removed). A password may carry a raw
// "/" ("//user:pa/ss@host"): when what stands before the first "/" has a colon that starts
// no port and no "@", the authority reaches on to the host after the next "@".
size_t authorityEnd(std::string_view rest) {
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return slash;
    const std::string_view head = rest.substr(0, slash);
    if (head.find('@') != std::string_view::npos) return slash;
    // A bracketed IPv6 host holds colons of its own.
    const size_t hostEnd = head.starts_with('[') ? head.find(']') : 0;
    if (hostEnd == std::string_view::npos) return slash;
    const size_t colon = head.find(':', hostEnd);
    if (colon == std::string_view::npos || isPort(head.substr(colon + 1))) return slash;
    const size_t at = rest.find('@', slash);
    if (at == std::string_view::npos) return slash;
    return rest.find('/', at);
}

std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t slash = path.find('/', from);
        parts.push_back(path.substr(from, slash == std::string_view::npos ? slash : slash - from));
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return parts;
}

// Path parameters (";password=...", ";token=...") carry accounts as a query does: each
// value is masked, a parameter without "=" as a whole.
std::string maskParameters(std::string_view segment) {
    const size_t semicolon = segment.find(';');
    if (semicolon == std::string_view::npos) return std::string(segment);
    std::string out(segment.substr(0, semicolon));
    size_t from = semicolon + 1;
    while (true) {
        const size_t next = segment.find(';', from);
        const std::string_view parameter =
            segment.substr(from, next == std::string_view::npos ? next : next - from);
        const size_t equals = parameter.find('=');
        out += ';';
        if (equals != std::string_view::npos) out.append(parameter.substr(0, equals + 1));
        if (!parameter.empty()) out += kMask;
        if (next == std::string_view::npos) break;
        from = next + 1;
    }
    return out;
}

std::string maskPath(std::string_view path) {
    std::vector<std::string_view> parts = splitPath(path);
    bool masked = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!isStreamKind(parts[i])) continue;
        masked = true;
        // "/<prefix>/<user>/<pass>/live/<id>": the account stands before the kind.
        if (i >= 3 && parts.size() == i + 2 && isStreamId(parts[i + 1])) {
            parts[i - 2] = kMask;
            parts[i - 1] = kMask;
            break;
        }
        // Mask what follows even when the address is cut short: a lone user name is a secret too.
        for (size_t j = i + 1; j < std::min(i + 3, parts.size()); ++j)
            parts[j] = kMask;
        break;
    }
    if (!masked && isShortLiveForm(parts)) {
        parts[1] = kMask;
        parts[2] = kMask;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += maskParameters(parts[i]);
    }
    return out;
}

} // namespace

std::string maskUrl(std::string_view url) {
    // The fragment is dropped and the query replaced as a whole: both may carry the account.
    const size_t hash = url.find('#');
    std::string_view rest = url.substr(0, hash);
    const size_t question = rest.find('?');
    const bool hadQuery = question != std::string_view::npos;
    rest = rest.substr(0, question);

    std::string out;
    // The authority follows "scheme://", or "//" alone in a scheme-relative address.
    size_t authorityStart = std::string_view::npos;
    if (const size_t schemeEnd = rest.find("://"); schemeEnd != std::string_view::npos)
        authorityStart = schemeEnd + 3;
    else if (rest.starts_with("//"))
        authorityStart = 2;
    if (authorityStart != std::string_view::npos) {
        out.append(rest.substr(0, authorityStart));
        rest.remove_prefix(authorityStart);
        const size_t pathStart = authorityEnd(rest);
        std::string_view authority = rest.substr(0, pathStart);
        rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
        const size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at);
            out += kMask;
            if (userinfo.find(':') != std::string_view::npos) {
                out += ':';
                out += kMask;
            }
            out += '@';
            authority.remove_prefix(at + 1);
        }
        out.append(authority);
    }
    out += maskPath(rest);
    if (hadQuery) {
        out += '?';
        out += kMask;
    }
    return out;
}

} // namespace ondrel::trace
