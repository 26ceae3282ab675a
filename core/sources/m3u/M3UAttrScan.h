/*
 * Scans text once from left to right for key=value pairs and reports each to a callback without
 * copying. A lookup table tells key bytes from the rest, and every branch moves the position
 * forward, so malformed input cannot stall the loop.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ondrel::m3u {

inline constexpr std::array<bool, 256> attrKeyBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-';
    return table;
}();

// The attribute grammar of an "#EXTINF" line: calls attr(key, value) for every key=value in
// order, repeats included; the key as written (not lower-cased), the value a view into text.
template <typename F>
void forEachAttr(std::string_view text, F&& attr) {
    const size_t n = text.size();
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    auto isKeyByte = [](char c) { return attrKeyBytes[static_cast<unsigned char>(c)]; };
    auto isControl9to13 = [](char c) { return c >= 9 && c <= 13; };
    auto unquotedEnd = [&](size_t from) {
        while (from < n && text[from] != ' ' && text[from] != '"' && text[from] != ',' &&
               !isControl9to13(text[from]))
            ++from;
        return from;
    };
    size_t i = 0;
    while (i < n) {
        if (!isKeyByte(text[i])) {
            ++i;
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < n && isKeyByte(text[keyEnd]))
            ++keyEnd;
        // A word without "=" right after it is no attribute and is passed over.
        if (keyEnd >= n || text[keyEnd] != '=') {
            i = keyEnd;
            continue;
        }
        const std::string_view key = text.substr(i, keyEnd - i);
        size_t v = keyEnd + 1;
        if (v >= n) break;
        char c = text[v];
        if (c == '"') {
            size_t close = text.find('"', v + 1);
            if (close == std::string_view::npos) {
                // With no closing quote the key is given up and scanning resumes at the quote, so
                // later pairs are still found: a="x b=1 reports only b.
                i = v;
                continue;
            }
            attr(key, text.substr(v + 1, close - v - 1));
            i = close + 1;
        } else if (c == '\'') {
            size_t close = text.find('\'', v + 1);
            if (close != std::string_view::npos) {
                attr(key, text.substr(v + 1, close - v - 1));
                i = close + 1;
            } else {
                // An unclosed apostrophe counts as part of a plain value: a='tis gives 'tis,
                // apostrophe included.
                size_t end = unquotedEnd(v);
                attr(key, text.substr(v, end - v));
                i = end;
            }
        } else if (c == ' ' || c == ',' || isControl9to13(c)) {
            // An empty unquoted value is not reported, whereas a="" is, with an empty view.
            i = v;
        } else {
            size_t end = unquotedEnd(v);
            attr(key, text.substr(v, end - v));
            i = end;
        }
    }
}

} // namespace ondrel::m3u
