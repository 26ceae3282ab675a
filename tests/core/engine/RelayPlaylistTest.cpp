/*
 * Pins down how playlist addresses are resolved against a base, told apart by scheme, and
 * rewritten so that they go through a relay. The rewriting tests pass a callback that wraps the
 * absolute address in R(...), so the expected text shows both which addresses were handed over and
 * in what resolved form. A rewrite yields either the whole new text or nullopt, and one address
 * outside http and https is enough for nullopt. The tests share nothing but that stateless
 * callback, so they can run in any order.
 */
#include "core/engine/RelayPlaylist.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

using RelayPlaylist::Kind;

// Copies the view into the returned string, so the result does not depend on the caller's buffer.
// An address passed on without being resolved would show up as, say, R(k.bin).
const RelayPlaylist::Relay kRelay = [](std::string_view absolute) {
    return "R(" + std::string(absolute) + ")";
};

TEST(RelayPlaylistTest, ResolvesEveryReferenceForm) {
    // Port, query and fragment are all present so that each form shows what survives: "?t=2"
    // replaces the query, while the empty reference keeps "?t=1" and loses "#f".
    const std::string base = "http://h.test:81/a/b/list.m3u8?t=1#f";
    // "../seg.ts" is joined without collapsing the dots, and a reference with its own scheme comes
    // back untouched, even "file:". Resolving therefore filters nothing; refusing schemes is left
    // to the rewrites.
    const std::pair<std::string, std::string> cases[] = {
        {"seg.ts", "http://h.test:81/a/b/seg.ts"},      {"../seg.ts", "http://h.test:81/a/b/../seg.ts"},
        {"/seg.ts?x", "http://h.test:81/seg.ts?x"},     {"//other.test/seg.ts", "http://other.test/seg.ts"},
        {"?t=2", "http://h.test:81/a/b/list.m3u8?t=2"}, {"HTTPS://x.test/1.ts", "HTTPS://x.test/1.ts"},
        {"file:///etc/passwd", "file:///etc/passwd"},   {"", "http://h.test:81/a/b/list.m3u8?t=1"},
    };
    for (const auto& [reference, resolved] : cases)
        EXPECT_EQ(RelayPlaylist::resolve(base, reference), resolved) << reference;
    // A base without a path gets a slash before the reference, and a query directly after the host
    // is cut first.
    EXPECT_EQ(RelayPlaylist::resolve("http://h.test", "seg.ts"), "http://h.test/seg.ts");
    EXPECT_EQ(RelayPlaylist::resolve("http://h.test?q", "seg.ts"), "http://h.test/seg.ts");
    // Bases that are no address at all still resolve without reading past their end.
    EXPECT_EQ(RelayPlaylist::resolve("#EXTM3U", "seg.ts"), "#EXTM3U/seg.ts");
    // A "?" ahead of the "://" does not count as the start of a query here, so the whole base is
    // kept.
    EXPECT_EQ(RelayPlaylist::resolve("a?b://c", "seg.ts"), "a?b://c/seg.ts");
}

TEST(RelayPlaylistTest, OnlyHttpAndHttpsAreNetworkAddresses) {
    for (const char* yes : {"http://a", "https://a/b", "HtTpS://a"})
        EXPECT_TRUE(RelayPlaylist::networkAddress(yes)) << yes;
    // Several are near misses: "http:/a" lacks a slash, "httpx" merely begins with a known scheme,
    // and "://a" has an empty one.
    for (const char* no :
         {"file:///a", "v4l2:///dev/video0", "alsa://", "http:/a", "httpx://a", "", "://a", "data:,x"})
        EXPECT_FALSE(RelayPlaylist::networkAddress(no)) << no;
}

TEST(RelayPlaylistTest, KindsByTypeAndFirstBytes) {
    // The declared type outweighs the content: "junk" does not begin like a playlist.
    EXPECT_EQ(RelayPlaylist::kindOf("application/vnd.apple.mpegurl", "junk"), Kind::hls);
    EXPECT_EQ(RelayPlaylist::kindOf("Audio/X-MpegURL; charset=utf-8", ""), Kind::hls);
    EXPECT_EQ(RelayPlaylist::kindOf("application/dash+xml", ""), Kind::dash);
    // The first bytes can also overrule a declared media type, after a byte order mark, blanks and
    // line breaks are skipped.
    EXPECT_EQ(RelayPlaylist::kindOf("video/mp2t", "\xEF\xBB\xBF \r\n#EXTM3U\n"), Kind::hls);
    EXPECT_EQ(RelayPlaylist::kindOf("", "<?xml version"), Kind::dash);
    // Media is the fallback when neither the type nor the bytes point to a playlist.
    EXPECT_EQ(RelayPlaylist::kindOf("video/mp2t", "\x47\x40\x00\x10"), Kind::media);
    EXPECT_EQ(RelayPlaylist::kindOf("", ""), Kind::media);
}

TEST(RelayPlaylistTest, EveryHlsAddressIsRelayed) {
    // Two traps sit in this list: the NAME value holds an escaped quote and the text URI= inside
    // its quotes, and the EXTINF title looks like an attribute. Neither may be rewritten. The
    // first line ends in CRLF, which the result turns into a plain LF.
    const std::string list = "#EXTM3U\r\n"
                             "#EXT-X-KEY:METHOD=AES-128,URI=\"k.bin\",IV=0x1\n"
                             "#EXT-X-MAP:URI=\"/init.mp4\"\n"
                             "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"URI=\\\"x\",URI=\"audio.m3u8\"\n"
                             "#EXTINF:2.0,title URI=\"not.an.attribute\"\n"
                             "  seg1.ts  \n"
                             "\n"
                             "# a comment\n"
                             "https://cdn.test/seg2.ts\n";
    const std::optional<std::string> rewritten =
        RelayPlaylist::rewriteHls(list, "http://h.test/p/list.m3u8", kRelay);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(
        *rewritten,
        "#EXTM3U\n"
        "#EXT-X-KEY:METHOD=AES-128,URI=\"R(http://h.test/p/k.bin)\",IV=0x1\n"
        "#EXT-X-MAP:URI=\"R(http://h.test/init.mp4)\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"URI=\\\"x\",URI=\"R(http://h.test/p/audio.m3u8)\"\n"
        "#EXTINF:2.0,title URI=\"not.an.attribute\"\n"
        "R(http://h.test/p/seg1.ts)\n"
        "\n"
        "# a comment\n"
        "R(https://cdn.test/seg2.ts)\n");
}

TEST(RelayPlaylistTest, AnHlsListNamingAnythingButTheNetworkIsRefused) {
    // One refused address rejects the whole list, even where a usable "seg.ts" follows. A quote
    // that never closes is refused too.
    const char* lists[] = {
        "#EXTM3U\nfile:///etc/passwd\n",
        "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"file:///k\"\nseg.ts\n",
        "#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://key\"\nseg.ts\n",
        "#EXTM3U\n#EXT-X-MAP:URI=\"data:,x\"\n",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv4l2:///dev/video0\n",
        "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"unterminated\n",
    };
    for (const char* list : lists)
        EXPECT_EQ(RelayPlaylist::rewriteHls(list, "http://h.test/l.m3u8", kRelay), std::nullopt) << list;
}

TEST(RelayPlaylistTest, DashAddressesAreRelayedAndOtherSchemesRefused) {
    // Namespace and schemeIdUri values look like http addresses but are identifiers, so they must
    // stay as they are. The relative "init.mp4" also stays, since rewriteDash is given no base to
    // resolve it with. The blanks inside BaseURL remain outside the wrapped address.
    const std::string manifest =
        "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" xmlns:x=\"http://www.w3.org/1999/xlink\">"
        "<Location>https://h.test/live.mpd</Location><BaseURL> http://cdn.test/v/ </BaseURL>"
        "<SegmentTemplate media=\"http://cdn.test/$Number$.m4s\" initialization=\"init.mp4\"/>"
        "<Descriptor schemeIdUri=\"http://dashif.org/x\"/></MPD>";
    const std::optional<std::string> rewritten = RelayPlaylist::rewriteDash(manifest, kRelay);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(*rewritten,
              "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" xmlns:x=\"http://www.w3.org/1999/xlink\">"
              "<Location>R(https://h.test/live.mpd)</Location><BaseURL> R(http://cdn.test/v/) </BaseURL>"
              "<SegmentTemplate media=\"R(http://cdn.test/$Number$.m4s)\" initialization=\"init.mp4\"/>"
              "<Descriptor schemeIdUri=\"http://dashif.org/x\"/></MPD>");
    for (const char* refused : {"<MPD><BaseURL>file:///tmp/</BaseURL></MPD>", "<a href='smb://x/y'/>",
                                "<MPD><BaseURL>://x</BaseURL></MPD>"})
        EXPECT_EQ(RelayPlaylist::rewriteDash(refused, kRelay), std::nullopt) << refused;
}

} // namespace
} // namespace ondrel
