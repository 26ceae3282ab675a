#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The lines of a playlist text: breaks are LF, VT, FF, CR, NEL, U+2028 and U+2029, and the
// empty pieces between breaks are left out (so CR LF is one break).
namespace ondrel::m3u {

// The first break at or after from, with its length in bytes; text.size() and 0 when none.
size_t nextBreak(std::string_view text, size_t from, size_t& length);

// Calls piece(line) for each non-empty line of the text.
template <typename F>
void forEachLine(std::string_view text, F&& piece) {
    size_t start = 0;
    for (;;) {
        size_t length = 0;
        const size_t at = nextBreak(text, start, length);
        if (at > start) piece(text.substr(start, at - start));
        if (at >= text.size()) return;
        start = at + length;
    }
}

// Where the text may be cut into about `slices` pieces that are read on their own: each cut
// lies at a line break right after a line that ends the pending "#EXTINF" entry (a
// non-empty line that does not begin with "#"), so no entry straddles a cut. The first piece
// is about a quarter of the others. Begins with 0; fewer cuts when the text has too few such
// lines.
std::vector<size_t> sliceStarts(std::string_view text, size_t slices);

} // namespace ondrel::m3u
