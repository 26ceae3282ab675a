/*
 * Makes the demo's test streams with ffmpeg and answers requests for them. prepare() starts one
 * thread that runs make(), which creates whatever is not yet in the media folder, one ffmpeg
 * process at a time, and renames finished output into place. The answering methods look in the
 * folder on each request, so a stream starts to work as soon as its files appear, with no signal
 * between the threads. Stopping is shared state: stopping_ and child_ let the destructor end a
 * running ffmpeg before it joins the thread.
 */
#include "tools/demo/DemoMedia.h"

#include "tools/demo/DemoCatalog.h"
#include "tools/demo/DemoTsTime.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

// POSIX leaves this declaration to the program; run() passes it on so that ffmpeg inherits the
// demo's environment.
extern char** environ;

namespace ondrel::demo {
namespace {

// The moving colour bars of every stream, at the streams' size.
std::string testPattern() {
    // The rate of 25 must agree with the 25 in segmentedArgs(), which derives the key frame
    // distance from it.
    return "testsrc2=size=" + std::to_string(DemoMedia::kWidth) + "x" + std::to_string(DemoMedia::kHeight) +
           ":rate=25";
}

namespace fs = std::filesystem;
using test::RecordedRequest;
using test::TestResponse;

// One pass of a live loop, in the time stamps' clock.
constexpr int64_t kLoopTicks =
    int64_t{DemoMedia::kSegments} * DemoMedia::kSegmentSeconds * DemoTsTime::kTicksPerSecond;

TestResponse missing() {
    return TestResponse::text("stream not made yet\n", 404);
}

// Gives an empty string when the file cannot be opened.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One "bytes=" range of a file of the given size; none when absent or not understood.
struct ByteRange {
    // Both ends are inclusive, as in the HTTP header, so the length is last - first + 1.
    uint64_t first = 0;
    uint64_t last = 0;
};
// Has three outcomes: a range; none with unsatisfiable false, which vod() answers with the whole
// file; and none with unsatisfiable true, which becomes a 416.
std::optional<ByteRange> parseRange(const std::string& header, uint64_t size, bool& unsatisfiable) {
    unsatisfiable = false;
    constexpr std::string_view prefix = "bytes=";
    // A list of several ranges counts as not understood, so the client gets the whole file instead
    // of a multipart answer.
    if (header.rfind(prefix, 0) != 0 || header.find(',') != std::string::npos) return std::nullopt;
    const std::string bounds = header.substr(prefix.size());
    const size_t dash = bounds.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string a = bounds.substr(0, dash);
    const std::string b = bounds.substr(dash + 1);
    // The digit test comes first because stoull would also accept leading spaces and a sign.
    const auto number = [](const std::string& text) -> std::optional<uint64_t> {
        if (text.empty() ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::stoull(text);
    };
    ByteRange range;
    // "bytes=-500" asks for the last 500 bytes: of 2000 that is 1500 to 1999. A suffix longer than
    // the file is cut to its size and gives all of it.
    if (a.empty()) {
        const auto suffix = number(b);
        if (!suffix) return std::nullopt;
        // With an empty file, size - 1 below would wrap round to a huge number.
        if (*suffix == 0 || size == 0) {
            unsatisfiable = true;
            return std::nullopt;
        }
        range.first = size - std::min(*suffix, size);
        range.last = size - 1;
        return range;
    }
    const auto first = number(a);
    if (!first) return std::nullopt;
    // Also catches an empty file, since any start is then at or past its size; size - 1 below
    // therefore cannot wrap.
    if (*first >= size) {
        unsatisfiable = true;
        return std::nullopt;
    }
    range.first = *first;
    range.last = size - 1;
    if (!b.empty()) {
        const auto last = number(b);
        // An end before the start makes the header invalid, not unsatisfiable. An end past the
        // file is cut: "bytes=1500-9999" of 2000 gives 1500 to 1999.
        if (!last || *last < *first) return std::nullopt;
        range.last = std::min(*last, size - 1);
    }
    return range;
}

// A stream with a running clock cut into HLS segments in a folder: a live loop or the
// catch-up recording.
struct Segmented {
    // Drawn into the picture. It stands between single quotes in the filter text, so it must not
    // contain one.
    std::string label;
    int frequency = 440; // of its tone
    int segments = 0;
    int segmentSeconds = 0;
};

// The tone tells the languages apart: 440 Hz for language 0, 500 for 1, 560 for 2.
Segmented loopCut(int language) {
    return {"Ondrel Demo · Live " + DemoCatalog::languageCode(language), 440 + 60 * language,
            DemoMedia::kSegments, DemoMedia::kSegmentSeconds};
}

// 60 segments of 10 seconds make a recording of ten minutes.
Segmented recordingCut() {
    return {"Ondrel Demo · Catch-up", 330, DemoMedia::kArchiveSegments, DemoMedia::kArchiveSegmentSeconds};
}

// The arguments go to ffmpeg without a shell, so only its own filter syntax needs quoting. "-t"
// ends the output after segments times segmentSeconds, 10 seconds for a live loop, because the
// generated picture and tone have no end of their own.
std::vector<std::string> segmentedArgs(const fs::path& folder, const Segmented& stream, bool withText) {
    const std::string& label = stream.label;
    std::vector<std::string> args{
        "ffmpeg",    "-hide_banner",
        "-loglevel", "error",
        "-nostdin",  "-y",
        "-f",        "lavfi",
        "-i",        testPattern(),
        "-f",        "lavfi",
        "-i",        "sine=frequency=" + std::to_string(stream.frequency) + ":sample_rate=48000",
        "-t",        std::to_string(stream.segments * stream.segmentSeconds)};
    // Not every ffmpeg build has drawtext, so the text can be left out; make() tries with it
    // first.
    if (withText) {
        args.insert(args.end(),
                    {"-vf", "drawtext=text='" + label +
                                "':fontsize=32:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=12:"
                                "x=(w-text_w)/2:y=h/2-70,"
                                "drawtext=text='%{pts\\:hms}':fontsize=44:fontcolor=yellow:box=1:"
                                "boxcolor=black@0.6:boxborderw=10:x=(w-text_w)/2:y=h/2+10"});
    }
    // HLS segments are cut at key frames. A fixed distance of 50 frames for 2 seconds, or 250 for
    // 10, with scene cuts turned off, puts a key frame at each boundary. Without it the lengths
    // could drift from segmentSeconds and the number of files from the count that segments()
    // expects.
    const std::string gop = std::to_string(25 * stream.segmentSeconds);
    // List size 0 keeps every segment in index.m3u8, which archiveSegments() reads back. The files
    // are numbered from 0, the names segments() looks for.
    args.insert(args.end(), {"-c:v",
                             "libx264",
                             "-preset",
                             "veryfast",
                             "-pix_fmt",
                             "yuv420p",
                             "-b:v",
                             "500k",
                             "-g",
                             gop,
                             "-keyint_min",
                             gop,
                             "-sc_threshold",
                             "0",
                             "-c:a",
                             "aac",
                             "-b:a",
                             "64k",
                             "-f",
                             "hls",
                             "-hls_time",
                             std::to_string(stream.segmentSeconds),
                             "-hls_list_size",
                             "0",
                             "-hls_segment_filename",
                             (folder / "%d.ts").string(),
                             (folder / "index.m3u8").string()});
    return args;
}

std::vector<std::string> vodArgs(const fs::path& file, std::string_view label, bool withText) {
    std::vector<std::string> args{"ffmpeg",    "-hide_banner",
                                  "-loglevel", "error",
                                  "-nostdin",  "-y",
                                  "-f",        "lavfi",
                                  "-i",        testPattern(),
                                  "-f",        "lavfi",
                                  "-i",        "sine=frequency=330:sample_rate=48000",
                                  "-t",        std::to_string(DemoMedia::kFilmSeconds)};
    if (withText) {
        args.insert(args.end(),
                    {"-vf", "drawtext=text='Ondrel Demo · " + std::string(label) +
                                "':fontsize=32:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=12:"
                                "x=(w-text_w)/2:y=h/2-70,"
                                "drawtext=text='%{pts\\:hms}':fontsize=44:fontcolor=white:box=1:"
                                "boxcolor=black@0.6:boxborderw=10:x=(w-text_w)/2:y=h/2+10"});
    }
    // The format is named outright because the output file ends in ".part", which tells ffmpeg
    // nothing. "+faststart" moves the index to the front, so a player can begin before it has the
    // end of the file.
    args.insert(args.end(),
                {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-b:v", "400k", "-g", "50",
                 "-c:a", "aac", "-b:a", "64k", "-movflags", "+faststart", "-f", "mp4", file.string()});
    return args;
}

} // namespace

DemoMedia::DemoMedia(std::optional<fs::path> folder)
    : folder_(std::move(folder)) {}

// The flag is set before the lock is taken, and run() tests it under the same lock. So either
// run() sees the flag and starts nothing, or its child is already recorded here and gets the
// signal. The join must come last: destroying a joinable thread would end the program.
DemoMedia::~DemoMedia() {
    stopping_ = true;
    {
        std::lock_guard lock(childMutex_);
        // The test matters: with -1, the value for no child, kill would signal every process it is
        // allowed to.
        if (child_ > 0) ::kill(child_, SIGTERM);
    }
    if (maker_.joinable()) maker_.join();
}

// Like vodFile() and archiveFolder(), reads folder_ without a test, so callers must have checked
// that there is a folder.
fs::path DemoMedia::liveFolder(int language) const {
    return *folder_ / ("live-" + DemoCatalog::languageCode(language));
}

fs::path DemoMedia::vodFile(Vod kind) const {
    return *folder_ / (kind == Vod::film ? "film.mp4" : "episode.mp4");
}

fs::path DemoMedia::archiveFolder() const {
    return *folder_ / "archive";
}

// Pairs each "#EXTINF" line, kept as written, with the path of its segment, in playing order. The
// playlist is read again on each call; if it cannot be opened the result is empty.
std::vector<std::pair<std::string, fs::path>> DemoMedia::archiveSegments() const {
    if (!folder_) return {};
    // The playlist ffmpeg wrote: each "#EXTINF" line followed by its segment's file name.
    std::ifstream in(archiveFolder() / "index.m3u8");
    std::vector<std::pair<std::string, fs::path>> pieces;
    std::string line;
    std::string length;
    std::error_code error;
    while (std::getline(in, line)) {
        if (line.starts_with("#EXTINF:")) {
            length = line;
        } else if (!line.empty() && !line.starts_with('#') && !length.empty()) {
            // Only the file name is used, because ffmpeg wrote the playlist while the folder still
            // had its ".part" name.
            fs::path file = archiveFolder() / fs::path(line).filename();
            // One absent segment discards the whole recording, so make() builds it again and
            // catchUp() falls back to the loop.
            if (!fs::is_regular_file(file, error)) return {};
            // The exchange empties the length, so an address without an "#EXTINF" line of its own
            // is skipped.
            pieces.emplace_back(std::exchange(length, {}), std::move(file));
        }
    }
    return pieces;
}

// All or nothing: the result holds exactly kSegments paths in numeric order, or none. The callers
// rely on this when they index by position, and make() takes an empty result as the order to build
// the loop.
std::vector<fs::path> DemoMedia::segments(int language) const {
    if (!folder_) return {};
    std::vector<fs::path> files;
    const fs::path folder = liveFolder(language);
    std::error_code error;
    if (!fs::is_directory(folder, error)) return {};
    for (int i = 0; i < kSegments; ++i) {
        fs::path file = folder / (std::to_string(i) + ".ts");
        if (!fs::is_regular_file(file, error)) return {};
        files.push_back(std::move(file));
    }
    return files;
}

// Works once per object, since maker_ stays joinable until the destructor; later calls do nothing.
// The report function is called on the maker's thread, so it must cope with that and stay usable
// until this object is destroyed.
void DemoMedia::prepare(int languages, std::function<void(const std::string&)> report) {
    if (!folder_ || maker_.joinable()) return;
    // Set before the thread starts, so making() is already true when prepare() returns, unless the
    // work is done by then.
    making_ = true;
    maker_ = std::thread([this, languages, report = std::move(report)] {
        make(languages, report);
        making_ = false;
    });
}

// Runs on the maker's thread. File system errors go into an error code instead of being thrown, as
// an exception leaving the thread would end the program.
void DemoMedia::make(int languages, const std::function<void(const std::string&)>& report) {
    std::error_code error;
    fs::create_directories(*folder_, error);
    // Each file is made under a temporary name and renamed when complete, so a request never
    // sees half a file and an interrupted run leaves nothing that looks finished.
    const auto attempt = [&](const std::function<std::vector<std::string>(bool)>& args) {
        // A second try without text follows a failure, but not while stopping, when the failure
        // may come from the signal the destructor sent.
        return run(args(true)) || (!stopping_ && run(args(false)));
    };
    const auto makeFolder = [&](const fs::path& done, const Segmented& stream, const std::string& what) {
        const fs::path part = done.string() + ".part";
        // Clears what an interrupted run may have left under the temporary name.
        fs::remove_all(part, error);
        fs::create_directories(part, error);
        report("making " + what + " " + done.filename().string());
        if (attempt([&](bool text) { return segmentedArgs(part, stream, text); })) {
            // A folder cannot be renamed onto one that still has files in it, and an incomplete
            // one may be there.
            fs::remove_all(done, error);
            fs::rename(part, done, error);
        } else {
            fs::remove_all(part, error);
            if (!stopping_)
                report("ffmpeg could not make " + done.filename().string() + "; its streams answer 404");
        }
    };
    for (int language = 0; language < languages && !stopping_; ++language)
        if (segments(language).empty()) makeFolder(liveFolder(language), loopCut(language), "the live loop");
    for (const auto& [kind, label] : {std::pair{Vod::film, "Film"}, std::pair{Vod::episode, "Episode"}}) {
        if (stopping_) break;
        const fs::path done = vodFile(kind);
        // Being there is enough: the name appears only by the rename below.
        if (fs::is_regular_file(done, error)) continue;
        const fs::path part = done.string() + ".part";
        report("making " + done.filename().string());
        if (attempt([&](bool text) { return vodArgs(part, label, text); })) {
            fs::rename(part, done, error);
        } else {
            fs::remove(part, error);
            if (!stopping_)
                report("ffmpeg could not make " + done.filename().string() + "; its streams answer 404");
        }
    }
    // Last: catch-up falls back to the live loops meanwhile.
    if (!stopping_ && archiveSegments().empty())
        makeFolder(archiveFolder(), recordingCut(), "the catch-up recording");
    if (!stopping_) report("test streams ready in " + folder_->string());
}

// Runs one command to its end and is true only for exit status 0; a failed start or an end by
// signal counts as failure. The argv pointers lead into the strings of args, which therefore must
// not change before the process has started.
bool DemoMedia::run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    {
        // Checking the flag, starting the process and recording its id happen under one lock, so
        // the destructor cannot slip in between and miss a new child.
        std::lock_guard lock(childMutex_);
        if (stopping_) return false;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        child_ = pid;
    }
    int status = 0;
    // Waits without the lock, or the destructor could not take it to send its signal. A wait
    // broken off by a signal is started again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(childMutex_);
        child_ = -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sends the loop's segments in turn, for the given number of passes or without end. The segments
// are read into memory for each connection, and the generator shares ownership of them and of its
// position, since both must outlive this call.
TestResponse DemoMedia::loop(int language, std::optional<int64_t> passes,
                             std::function<bool()> restarting) const {
    const std::vector<fs::path> files = segments(language);
    if (files.empty()) return missing();
    auto pieces = std::make_shared<std::vector<std::string>>();
    size_t bytes = 0;
    for (const fs::path& file : files) {
        pieces->push_back(readAll(file));
        bytes += pieces->back().size();
    }
    TestResponse response;
    response.headers = {{"Content-Type", "video/mp2t"}};
    // Per connection: the piece to send next, the running pass's time offset and the clock.
    struct Run {
        int64_t next = 0;
        int64_t offset = 0;
        DemoTsTime time;
    };
    auto run = std::make_shared<Run>();
    const int64_t count = static_cast<int64_t>(pieces->size());
    // -1 stands for no end; 3 passes of 5 segments end after 15 pieces.
    const int64_t end = passes ? *passes * count : -1;
    response.generator = [pieces, run, end, count, restarting]() -> std::optional<std::string> {
        if (end >= 0 && run->next >= end) return std::nullopt;
        // next has already moved on when the pass is tested: at the very first piece it is 1, so
        // the offset stays 0; at the sixth it is 6 with index 0, so a new pass begins. The offset
        // then grows by one loop, or falls back to 0 while restarting.
        const int64_t index = run->next++ % count;
        if (index == 0 && run->next > 1)
            run->offset = restarting && restarting() ? 0 : run->offset + kLoopTicks;
        // A copy, because shift() changes the bytes in place and the next pass needs them as read.
        std::string piece = (*pieces)[static_cast<size_t>(index)];
        run->time.shift(piece, run->offset);
        return piece;
    };
    // About twice the stream's own rate: a player buffers ahead, the loop never floods the machine.
    const size_t perSecond = bytes / static_cast<size_t>(kSegments * kSegmentSeconds);
    // A loop of 1,000,000 bytes over 10 seconds plays 100,000 a second and sends 20,000 every 100
    // ms. Smaller loops are raised to 16 KiB per step.
    response.dripBytes = std::max<size_t>(16 * 1024, perSecond / 5);
    response.dripIntervalMs = 100;
    return response;
}

TestResponse DemoMedia::liveLoop(int language, std::function<bool()> restarting) const {
    return loop(language, std::nullopt, std::move(restarting));
}

// Once the recording exists, the programme's length picks how many of its 10-second pieces are
// listed: 1 minute gives 6, while 90 minutes would need 540 and gets the 60 there are. Zero
// minutes still gives one piece.
TestResponse DemoMedia::catchUp(int language, int64_t minutes) const {
    const std::vector<std::pair<std::string, fs::path>> pieces = archiveSegments();
    // A day at most: the minutes come from the address.
    const int64_t seconds = std::clamp<int64_t>(minutes, 0, 24 * 60) * 60;
    if (pieces.empty()) {
        const int64_t loopSeconds = kSegments * kSegmentSeconds;
        // 90 minutes are 5400 seconds, so 540 passes of 10 seconds. The upper bound of 8640 passes
        // is one day. With no restart callback, the time runs on from pass to pass.
        return loop(language, std::clamp<int64_t>(seconds / loopSeconds, 1, 24 * 360), {});
    }
    // A finished playlist: its player knows the length and can seek.
    const size_t wanted = std::clamp<size_t>(
        static_cast<size_t>((seconds + kArchiveSegmentSeconds - 1) / kArchiveSegmentSeconds), 1,
        pieces.size());
    std::string body =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(kArchiveSegmentSeconds) +
        "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    // The addresses start at the host's root, so the host that serves this playlist must route
    // "/archive/<n>.ts" to archiveSegment(), as DemoM3u::path() does.
    for (size_t i = 0; i < wanted; ++i)
        body += pieces[i].first + "\n/archive/" + std::to_string(i) + ".ts\n";
    body += "#EXT-X-ENDLIST\n";
    TestResponse response = TestResponse::text(std::move(body));
    response.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
    return response;
}

// The index counts in the same order as catchUp() numbers its addresses; one outside the list gets
// the 404.
TestResponse DemoMedia::archiveSegment(int index) const {
    const std::vector<std::pair<std::string, fs::path>> pieces = archiveSegments();
    if (index < 0 || static_cast<size_t>(index) >= pieces.size()) return missing();
    TestResponse response;
    response.headers = {{"Content-Type", "video/mp2t"}};
    response.file = pieces[static_cast<size_t>(index)].second;
    return response;
}

// The window follows from the clock alone, with no state per player. At 25,000 ms the current
// segment is 12, so 10, 11 and 12 are listed; in the first seconds the start is held at 0.
TestResponse DemoMedia::hlsPlaylist(int language, int64_t nowMs, const std::string& segmentBase,
                                    bool restarting) const {
    if (segments(language).empty()) return missing();
    constexpr int kListed = 3;
    const int64_t first = std::max<int64_t>(0, nowMs / (kSegmentSeconds * 1000) - kListed + 1);
    std::string body = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(kSegmentSeconds) +
                       "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    // Counts the loop starts that have left the list. With first at 9 the value is 1 and a mark
    // stands before segment 10; with first at 10 that mark is gone and the value is 2.
    if (restarting) body += "#EXT-X-DISCONTINUITY-SEQUENCE:" + std::to_string(first / kSegments) + "\n";
    for (int64_t seq = first; seq < first + kListed; ++seq) {
        // The loop starts again: its time stamps jump back.
        if (restarting && seq % kSegments == 0 && seq != first) body += "#EXT-X-DISCONTINUITY\n";
        body += "#EXTINF:" + std::to_string(kSegmentSeconds) + ".000,\n" + segmentBase + std::to_string(seq) +
                ".ts\n";
    }
    TestResponse response = TestResponse::text(std::move(body));
    response.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}, {"Cache-Control", "no-cache"}};
    return response;
}

// Sequence 12 is file 2 in the third pass, so its time moves on by two loops. When restarting, the
// file's own times are kept, which fits the marks in hlsPlaylist(); both calls need the same flag
// for one stream.
TestResponse DemoMedia::hlsSegment(int language, int64_t sequence, bool restarting) const {
    const std::vector<fs::path> files = segments(language);
    // The test for a negative number also protects the remainder below, which would otherwise be
    // negative as an index.
    if (files.empty() || sequence < 0) return missing();
    std::string body = readAll(files[static_cast<size_t>(sequence % kSegments)]);
    // Each segment on its own: its counters start where the file has them.
    DemoTsTime().shift(body, restarting ? 0 : sequence / kSegments * kLoopTicks);
    TestResponse response = TestResponse::text(std::move(body));
    response.headers = {{"Content-Type", "video/mp2t"}};
    return response;
}

TestResponse DemoMedia::vod(Vod kind, const RecordedRequest& request) const {
    if (!folder_) return missing();
    const fs::path file = vodFile(kind);
    std::error_code error;
    // The error code form reports an absent file without throwing, so it becomes a 404.
    const uint64_t size = fs::file_size(file, error);
    if (error) return missing();
    TestResponse response;
    response.headers = {{"Content-Type", "video/mp4"}, {"Accept-Ranges", "bytes"}};
    const std::optional<std::string> header = request.header("Range");
    bool unsatisfiable = false;
    const std::optional<ByteRange> range = header ? parseRange(*header, size, unsatisfiable) : std::nullopt;
    // A 416 names the full size, so the player can ask again within it.
    if (unsatisfiable) {
        response.status = 416;
        response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return response;
    }
    if (!range) {
        response.file = file;
        return response;
    }
    response.status = 206;
    response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                       std::to_string(range->last) + "/" +
                                                       std::to_string(size));
    // The open file and the count of bytes left are shared with the generator, which runs after
    // this method has returned.
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    in->seekg(static_cast<std::streamoff>(range->first));
    auto left = std::make_shared<uint64_t>(range->last - range->first + 1);
    response.contentLength = static_cast<size_t>(*left);
    // Sends up to 64 KiB at a time: a range of 150,000 bytes goes out as two full pieces and one
    // of 18,928. A short read shrinks its piece, and an empty one ends the answer, so a file that
    // turns out shorter than expected does not loop for ever.
    response.generator = [in, left]() -> std::optional<std::string> {
        if (*left == 0 || !*in) return std::nullopt;
        std::string piece(static_cast<size_t>(std::min<uint64_t>(*left, 64 * 1024)), '\0');
        in->read(piece.data(), static_cast<std::streamsize>(piece.size()));
        piece.resize(static_cast<size_t>(in->gcount()));
        *left -= piece.size();
        if (piece.empty()) return std::nullopt;
        return piece;
    };
    return response;
}

} // namespace ondrel::demo
