#include "core/guide/EpgText.h"

#include "core/text/Trim.h"

namespace ondrel::EpgText {

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (s.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos);
    s = std::move(out);
}

// A line feed followed by at least two more, each line feed trailed by any spaces,
// becomes exactly two line feeds.
std::string collapseBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '\n') {
            out.push_back(s[i++]);
            continue;
        }
        size_t j = i;
        size_t feeds = 0;
        size_t lastEnd = i; // end of the last line feed and the spaces after it
        while (j < s.size() && s[j] == '\n') {
            ++feeds;
            ++j;
            while (j < s.size() && s[j] == ' ')
                ++j;
            lastEnd = j;
        }
        if (feeds >= 3) {
            out.append("\n\n");
            i = lastEnd;
        } else {
            out.push_back('\n');
            ++i;
        }
    }
    return out;
}

// One pass over the bytes: find_first_of with a set calls memchr on the set for every byte.
bool hasTrigger(std::string_view in) {
    for (const char c : in) {
        if (c == '\\' || c == '\r' || c == '\t') return true;
    }
    return in.find("\n\n\n") != std::string_view::npos;
}

} // namespace

std::string clean(std::optional<std::string_view> text) {
    if (!text || text->empty()) return {};
    std::string_view in = *text;
    if (!hasTrigger(in)) return std::string(text::trimWhitespace(in));
    std::string s(in);
    replaceAll(s, "\\r\\n", "\n");
    replaceAll(s, "\\n", "\n");
    replaceAll(s, "\\r", "\n");
    replaceAll(s, "\\t", " ");
    replaceAll(s, "\r\n", "\n");
    replaceAll(s, "\r", "\n");
    replaceAll(s, "\t", " ");
    return std::string(text::trimWhitespace(collapseBreaks(s)));
}

} // namespace ondrel::EpgText
