/*
 * Feeds a Utf8Scrubber the same text in pieces of several sizes and expects one output, with
 * U+FFFD in place of each fault. It also checks isUtf8Document, which judges from a document's
 * first bytes whether it is UTF-8.
 */
#include "core/guide/Utf8Scrubber.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

std::string scrubbed(const std::string& text, size_t pieceSize) {
    Utf8Scrubber scrubber;
    std::string out;
    for (size_t at = 0; at < text.size(); at += pieceSize)
        out.append(scrubber.feed(std::string_view(text).substr(at, pieceSize), false));
    // The closing call carries no bytes, only the end flag. It makes the scrubber settle an
    // unfinished sequence: the E2 82 of "cut \xE2\x82" becomes one U+FFFD here, as no later piece
    // can complete it.
    out.append(scrubber.feed({}, true));
    return out;
}

TEST(Utf8Scrubber, ReplacesFaultsAlikeWhereverThePiecesEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ascii", "plain ascii"},
        {"é ü Ж 日本 😀", "é ü Ж 日本 😀"},
        {"Caf\xE9!", "Caf" + kFffd + "!"},
        {"cut \xE2\x82", "cut " + kFffd},               // cut at the end of the document
        {"A\xC0\xAF", "A" + kFffd + kFffd},             // overlong form
        {"A\xED\xA0\x80", "A" + kFffd + kFffd + kFffd}, // surrogate
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"bell\x07nul", "bell" + kFffd + "nul"},
        {"non\xEF\xBF\xBE"
         "char\xEF\xBF\xBF",
         "non" + kFffd + "char" + kFffd},
        {"kept \xEF\xBF\xBD", "kept " + kFffd},
    };
    for (const auto& [input, expected] : cases) {
        // Size 1 splits every multi-byte character at each of its bytes, while input.size() + 1
        // passes the whole text in one piece.
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, input.size() + 1})
            EXPECT_EQ(scrubbed(input, piece), expected) << input << " in pieces of " << piece;
    }
}

TEST(Utf8Scrubber, TellsUtf8DocumentsByTheirStart) {
    // The two heads with zero bytes give their length, since a plain literal would end at the
    // first zero.
    const std::pair<std::string, bool> cases[] = {
        {"<tv>", true},
        {"<?xml version=\"1.0\"?><tv>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>", true},
        {"<?xml version=\"1.0\" encoding = \"utf8\" ?>", true},
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>", false},
        {std::string("\xFF\xFE<\0?\0", 6), false},
        {std::string("\0<\0?", 4), false},
    };
    for (const auto& [head, utf8] : cases)
        EXPECT_EQ(isUtf8Document(head), utf8) << head;
}

} // namespace
} // namespace ondrel
