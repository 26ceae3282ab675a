/*
 * Decides which player gets an address, and translates the platform player's status codes,
 * comments and codec names. pick takes the scheme from schemeOf and the extension from
 * pathExtension and looks both up in lower-case lists, which is why both helpers lower their
 * results. No state is kept apart from two patterns compiled on first use.
 */
#include "core/engine/EngineChoice.h"

#include "core/net/UrlCoding.h"
#include "core/text/Ascii.h"
#include "core/text/Regex.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>

namespace ondrel::EngineChoice {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

template <size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

} // namespace

std::string_view rawValue(Kind kind) {
    return kind == Kind::av ? "av" : "vlc";
}

std::optional<Kind> kindFromRaw(std::string_view raw) {
    if (raw == "av") return Kind::av;
    if (raw == "vlc") return Kind::vlc;
    return std::nullopt;
}

std::optional<std::string> schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url.front())) return std::nullopt;
    const std::string_view scheme = url.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter)) return std::nullopt;
    return text::asciiLowered(scheme);
}

std::string pathExtension(std::string_view url) {
    std::string_view rest = url;
    if (schemeOf(url)) rest.remove_prefix(url.find(':') + 1);
    if (rest.starts_with("//")) {
        const size_t pathStart = rest.find_first_of("/?#", 2);
        rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    }
    // Query and fragment are cut before decoding, so an encoded "%3F" stays part of the name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole rest is the
    // name.
    const std::string last = net::percentDecoded(rest.substr(rest.find_last_of('/') + 1));
    const size_t dot = last.find_last_of('.');
    // A name that only starts with a dot has no extension.
    if (dot == std::string::npos || dot == 0) return {};
    return text::lower(last.substr(dot + 1));
}

Kind pick(std::string_view url, const std::optional<std::string>& pref, bool avFailed) {
    // The preference and an earlier failure decide before the URL is looked at.
    if (pref == "vlc" || avFailed) return Kind::vlc;
    const std::optional<std::string> scheme = schemeOf(url);
    if (!scheme || !contains(avSchemes, *scheme)) return Kind::vlc;
    return contains(avExtensions, pathExtension(url)) ? Kind::av : Kind::vlc;
}

std::optional<int> httpCode(int64_t statusCode, const std::optional<std::string>& comment) {
    if (statusCode >= 400 && statusCode <= 599) return static_cast<int>(statusCode);
    if (!comment) return std::nullopt;
    // At most four characters that are not digits may stand between the word and the code, and \b
    // refuses longer numbers: "HTTP 403" matches, "HTTP 4031" does not.
    static const text::Regex mention(R"((?i)(http|status code)[^0-9]{0,4}([45]\d\d)\b)");
    static const text::Regex code(R"([45]\d\d)");
    const auto found = mention.firstMatch(*comment);
    if (!found) return std::nullopt;
    // The matched text has no ASCII digit before the code, so the first hit in it is the code
    // itself.
    const auto digits = code.firstMatch(found->text());
    if (!digits) return std::nullopt;
    // \d takes any script's digits; only ASCII ones read as a number.
    const std::string& text = digits->text();
    if (text.size() != 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

std::string vlcCodecName(std::string_view name) {
    const std::string normal = text::lower(text::trimWhitespace(name));
    if (normal.empty()) return "?";
    if (normal == "avc1" || normal == "avc3") return "h264";
    if (normal == "hvc1" || normal == "hev1") return "hevc";
    if (normal == "ac-3") return "a52";
    if (normal == "ec-3") return "eac3";
    if (normal == "aac") return "mp4a";
    // Other names come back trimmed and in lower case.
    return normal;
}

} // namespace ondrel::EngineChoice
