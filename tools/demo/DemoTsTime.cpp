/*
 * Rewrites transport stream packets in place so that a repeated loop keeps a running clock. For
 * each packet shift() first continues the counter of its packet id, then lets placesIn() find the
 * time fields, and reads, offsets, wraps and writes back each one found. The counters live in the
 * object from call to call, so the packets of one connection must pass through the same object in
 * sending order. The two static readers use the same search but touch no state.
 */
#include "tools/demo/DemoTsTime.h"

namespace ondrel::demo {
namespace {

constexpr unsigned char kSync = 0x47;

uint8_t byteAt(const std::string& s, size_t i) {
    return static_cast<uint8_t>(s[i]);
}

// The remainder takes the sign of the dividend in C++, so one % is not enough for a negative sum:
// -1 becomes kWrap - 1. Past the top, kWrap + 15 becomes 15.
int64_t wrapped(int64_t ticks) {
    return ((ticks % DemoTsTime::kWrap) + DemoTsTime::kWrap) % DemoTsTime::kWrap;
}

// A PTS or DTS: 33 bits in five bytes with marker bits, the first four bits kept.
int64_t readStamp(const std::string& s, size_t at) {
    // The lowest bit of the first, third and fifth byte is a marker and is shifted out, which
    // leaves 3 + 8 + 7 + 8 + 7 = 33 bits.
    return (int64_t{byteAt(s, at) >> 1 & 0x07} << 30) | (int64_t{byteAt(s, at + 1)} << 22) |
           (int64_t{byteAt(s, at + 2) >> 1} << 15) | (int64_t{byteAt(s, at + 3)} << 7) |
           int64_t{byteAt(s, at + 4) >> 1};
}

void writeStamp(std::string& s, size_t at, int64_t stamp) {
    // Shifting by 29 instead of 30 puts the top three bits one place up, which leaves the lowest
    // bit free for the marker. The third and fifth byte do the same.
    s[at] = static_cast<char>((byteAt(s, at) & 0xF0) | ((stamp >> 29) & 0x0E) | 0x01);
    s[at + 1] = static_cast<char>((stamp >> 22) & 0xFF);
    s[at + 2] = static_cast<char>(((stamp >> 14) & 0xFE) | 0x01);
    s[at + 3] = static_cast<char>((stamp >> 7) & 0xFF);
    s[at + 4] = static_cast<char>(((stamp << 1) & 0xFE) | 0x01);
}

// A PCR's 33-bit base; its extension and reserved bits stay.
int64_t readPcr(const std::string& s, size_t at) {
    return (int64_t{byteAt(s, at)} << 25) | (int64_t{byteAt(s, at + 1)} << 17) |
           (int64_t{byteAt(s, at + 2)} << 9) | (int64_t{byteAt(s, at + 3)} << 1) |
           int64_t{byteAt(s, at + 4) >> 7};
}

void writePcr(std::string& s, size_t at, int64_t base) {
    s[at] = static_cast<char>((base >> 25) & 0xFF);
    s[at + 1] = static_cast<char>((base >> 17) & 0xFF);
    s[at + 2] = static_cast<char>((base >> 9) & 0xFF);
    s[at + 3] = static_cast<char>((base >> 1) & 0xFF);
    s[at + 4] = static_cast<char>(((base & 1) << 7) | (byteAt(s, at + 4) & 0x7F));
}

// Where a packet's PCR and PES time stamps sit; npos when it has none.
struct Places {
    size_t pcr = std::string::npos;
    size_t pts = std::string::npos;
    size_t dts = std::string::npos;
};

// p must be the start of a whole packet within s. The places returned count from the start of s,
// not of the packet.
Places placesIn(const std::string& s, size_t p) {
    Places places;
    // Bit 1 announces an adaptation field, bit 0 a payload; a packet can have both.
    const uint8_t control = byteAt(s, p + 3) >> 4 & 0x03;
    size_t payload = p + 4;
    if (control & 0x02) {
        const size_t length = byteAt(s, p + 4);
        // A PCR takes six bytes after the flags byte, so a field shorter than seven cannot hold
        // one, whatever its flag says.
        if (length >= 7 && (byteAt(s, p + 5) & 0x10)) places.pcr = p + 6;
        // The length byte does not count itself: a field of 7 puts the payload at p + 5 + 7 = p +
        // 12.
        payload = p + 5 + length;
    }
    const bool unitStart = byteAt(s, p + 1) & 0x40;
    // Time stamps sit only where a PES packet starts. Its header takes nine bytes and a stamp
    // five, so 14 must fit before the packet's end. A PCR found above is still returned.
    if (!(control & 0x01) || !unitStart || payload + 14 > p + DemoTsTime::kPacketBytes) return places;
    if (byteAt(s, payload) != 0 || byteAt(s, payload + 1) != 0 || byteAt(s, payload + 2) != 1) return places;
    const uint8_t stream = byteAt(s, payload + 3);
    // Private, audio and video streams carry the optional header with the time stamps.
    if (stream != 0xBD && (stream < 0xC0 || stream > 0xEF)) return places;
    // 2 means a PTS alone, 3 a PTS with a DTS right behind it. The DTS needs five bytes more, so
    // 19 must fit.
    const uint8_t flags = byteAt(s, payload + 7) >> 6;
    if (flags & 0x02) places.pts = payload + 9;
    if (flags == 0x03 && payload + 19 <= p + DemoTsTime::kPacketBytes) places.dts = payload + 14;
    return places;
}

} // namespace

void DemoTsTime::shift(std::string& packets, int64_t offsetTicks) {
    for (size_t p = 0; p + kPacketBytes <= packets.size(); p += kPacketBytes) {
        if (byteAt(packets, p) != kSync) continue;
        const int pid = (byteAt(packets, p + 1) & 0x1F) << 8 | byteAt(packets, p + 2);
        const bool hasPayload = byteAt(packets, p + 3) & 0x10;
        // The counter steps with each packet that carries a payload, and only then.
        const auto last = counters_.find(pid);
        // The first packet of an id sets the count and keeps its own value. From then on the
        // file's values are ignored: if a pass ends on 9 and the loop starts again at 3, the next
        // payload packet is sent as 10. After 15 comes 0.
        if (last == counters_.end()) {
            counters_[pid] = byteAt(packets, p + 3) & 0x0F;
        } else {
            const int counter = hasPayload ? (last->second + 1) & 0x0F : last->second;
            packets[p + 3] = static_cast<char>((byteAt(packets, p + 3) & 0xF0) | counter);
            last->second = counter;
        }
        const Places places = placesIn(packets, p);
        if (places.pcr != std::string::npos)
            writePcr(packets, places.pcr, wrapped(readPcr(packets, places.pcr) + offsetTicks));
        // All three clocks move by the same offset, so their distances, and with them the
        // decoder's buffering and the order of pictures, stay unchanged.
        if (places.pts != std::string::npos)
            writeStamp(packets, places.pts, wrapped(readStamp(packets, places.pts) + offsetTicks));
        if (places.dts != std::string::npos)
            writeStamp(packets, places.dts, wrapped(readStamp(packets, places.dts) + offsetTicks));
    }
}

// Looks at the first packet in the string only; -1 cannot be mistaken for a time, since a 33-bit
// base is not negative.
int64_t DemoTsTime::pcrOf(const std::string& packet) {
    if (packet.size() < kPacketBytes) return -1;
    const Places places = placesIn(packet, 0);
    return places.pcr == std::string::npos ? -1 : readPcr(packet, places.pcr);
}

int64_t DemoTsTime::ptsOf(const std::string& packet) {
    if (packet.size() < kPacketBytes) return -1;
    const Places places = placesIn(packet, 0);
    return places.pts == std::string::npos ? -1 : readStamp(packet, places.pts);
}

} // namespace ondrel::demo
