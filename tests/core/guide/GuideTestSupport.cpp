/*
 * Gives the guide tests gzip data built byte by byte, a plain SQL answer to "what runs now", and
 * an HTTP server in a forked process. The gzip builder writes header and trailer itself around a
 * raw DEFLATE body, so a test can choose the optional header fields. The server's port comes back
 * to the caller through a pipe.
 */
#include "GuideTestSupport.h"

#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

namespace ondrel::test {

std::string rawDeflate(const std::string& data) {
    z_stream z{};
    // Negative window bits make zlib leave out its own header and checksum; gzipBytes supplies the
    // gzip ones.
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The buffer holds the worst case, so a single Z_FINISH call can reach the end of the stream.
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string gzipBytes(const GzipMember& m) {
    unsigned char flags = 0;
    // Each bit announces an optional field, and the fields must follow in the order extra, name,
    // comment, header CRC.
    if (m.headerCrc) flags |= 2;
    if (m.extra) flags |= 4;
    if (m.name) flags |= 8;
    if (m.comment) flags |= 16;
    std::string out = {'\x1f', '\x8b', 8, static_cast<char>(flags), 0, 0, 0, 0, 0, 3};
    if (m.extra) {
        // The length goes low byte first: 300 becomes 0x2C, 0x01.
        out.push_back(static_cast<char>(m.extra->size() & 0xFF));
        out.push_back(static_cast<char>(m.extra->size() >> 8));
        out += *m.extra;
    }
    if (m.name) out += *m.name + '\0';
    if (m.comment) out += *m.comment + '\0';
    if (m.headerCrc) {
        // Covers every header byte written so far, so it has to come after the other fields; just
        // its low 16 bits are stored.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
        out.push_back(static_cast<char>(crc & 0xFF));
        out.push_back(static_cast<char>((crc >> 8) & 0xFF));
    }
    out += rawDeflate(m.data);
    // The trailer holds the CRC and then the length of the uncompressed data, both low byte first.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((m.data.size() >> (8 * i)) & 0xFF));
    return out;
}

RunningEvents scanNowEvents(EpgStore& store, const std::vector<std::string>& ids, int64_t now) {
    std::unordered_map<std::string, EpgEvent> found;
    if (ids.empty()) return {};
    std::string sql = "SELECT * FROM epg_event WHERE epgChannelId IN (";
    for (size_t i = 0; i < ids.size(); ++i)
        sql += i == 0 ? "?" : ",?";
    // The end is exclusive: a programme from 100 to 200 runs at 199 but not at 200.
    sql += ") AND startSec <= ? AND endSec > ? ORDER BY startSec";
    store.pool().read([&](db::Connection& c) {
        db::Statement& statement = c.prepare(sql);
        int index = 1;
        for (const std::string& id : ids)
            statement.bind(index++, id);
        statement.bind(index++, now);
        statement.bind(index++, now);
        while (statement.step()) {
            EpgEvent event = EpgEvent::fromRow(statement.row());
            // Rows arrive by start time, so of two overlapping programmes on a channel the later
            // start stays.
            found.insert_or_assign(event.epgChannelId, event);
        }
        statement.reset();
    });
    std::vector<EpgEvent> events;
    for (auto& [id, event] : found)
        events.push_back(std::move(event));
    return RunningEvents(std::move(events));
}

uint16_t serveInOwnProcess(std::unique_ptr<ForkedChild>& process,
                           const std::function<void(HttpTestServer&)>& routes) {
    int channel[2];
    if (::pipe(channel) != 0) return 0;
    process = std::make_unique<ForkedChild>([&] {
        ::close(channel[0]);
        HttpTestServer server;
        routes(server);
        const uint16_t port = server.port();
        if (::write(channel[1], &port, sizeof port) != sizeof port) return;
        ::pause();
    });
    ::close(channel[1]);
    uint16_t port = 0;
    // Blocks until the child reports. With the parent's write end closed, a child that exits early
    // ends the read, and the port becomes 0.
    if (::read(channel[0], &port, sizeof port) != sizeof port) port = 0;
    ::close(channel[0]);
    return port;
}

} // namespace ondrel::test
