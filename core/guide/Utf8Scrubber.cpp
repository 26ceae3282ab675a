#include "core/guide/Utf8Scrubber.h"

#include "core/text/Ascii.h"

#include <cstdint>
#include <cstring>
#include <unicode/utf8.h>

namespace ondrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool forbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Start of an incomplete sequence at the end of the text, or its size when it ends whole.
size_t incompleteTail(std::string_view text) {
    const size_t n = text.size();
    for (size_t k = 1; k <= 3 && k <= n; ++k) {
        const auto b = static_cast<unsigned char>(text[n - k]);
        if ((b & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
        return need > k ? n - k : n;
    }
    return n;
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Where the first byte that needs scrubbing stands; the text's size when there is none.
// Guides are mostly ASCII: eight bytes at a time while none of them is a control or
// outside ASCII.
size_t firstFault(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // High bit set for bytes at or above 0x80, or (for the others) below 0x20.
            if (((word | ((word - 0x20 * kOnes) & ~word)) & kHighs) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            if (forbiddenControl(p[i])) return static_cast<size_t>(i);
            ++i;
            continue;
        }
        // Two-byte letters (Latin, Greek, Cyrillic) are the common case.
        if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0 || c == 0xFFFE || c == 0xFFFF) return static_cast<size_t>(start);
    }
    return text.size();
}

void scrub(std::string_view text, std::string& out) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    out.reserve(out.size() + text.size() + 64);
    for (int32_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            if (forbiddenControl(p[i]))
                out.append(kReplacement);
            else
                out.push_back(static_cast<char>(p[i]));
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(p, i, n, c);
        if (c == 0xFFFD || c == 0xFFFE || c == 0xFFFF)
            out.append(kReplacement);
        else
            out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
}

} // namespace

std::string_view Utf8Scrubber::feed(std::string_view piece, bool last) {
    std::string_view in = piece;
    if (!held_.empty()) {
        joined_.assign(held_);
        joined_.append(piece);
        held_.clear();
        in = joined_;
    }
    if (!last) {
        const size_t cut = incompleteTail(in);
        held_.assign(in.substr(cut));
        in = in.substr(0, cut);
    }
    const size_t fault = firstFault(in);
    if (fault == in.size()) return in;
    out_.assign(in.substr(0, fault));
    scrub(in.substr(fault), out_);
    return out_;
}

bool isUtf8Document(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    // UTF-16 and UTF-32 in either byte order, with or without a byte-order mark.
    if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE") || (!head.empty() && head[0] == '\0') ||
        (head.size() > 1 && head[1] == '\0'))
        return false;
    if (!head.starts_with("<?xml")) return true;
    const size_t end = head.find("?>");
    const std::string_view declaration = head.substr(0, end);
    const size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return true;
    std::string_view rest = text::trimAscii(declaration.substr(key + 8), " \t\r\n");
    if (!rest.starts_with('=')) return true;
    rest = text::trimAscii(rest.substr(1), " \t\r\n");
    if (rest.empty() || (rest[0] != '"' && rest[0] != '\'')) return true;
    const size_t close = rest.find(rest[0], 1);
    const std::string_view name =
        rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    return text::equalsIgnoringAsciiCase(name, "UTF-8") || text::equalsIgnoringAsciiCase(name, "UTF8");
}

} // namespace ondrel
