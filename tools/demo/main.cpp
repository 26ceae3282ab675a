// ondrel-demo: the demo provider on loopback (web panel, Xtream server, M3U host, guide and test
// streams) until it is stopped. `make run` starts it beside the player.
#include "core/prefs/Preferences.h"
#include "tools/demo/DemoCopies.h"
#include "tools/demo/DemoFaultOrders.h"
#include "tools/demo/DemoHttp.h"
#include "tools/demo/DemoServices.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ondrel::demo::DemoServices;

// "50", "0.3"
std::string paceText(double mbps) {
    // "%g" drops trailing zeros and keeps at most six significant digits, so 2.50 gives "2.5";
    // even its longest form fits in 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%g", mbps);
    return text;
}

// The paces, control paths and default seed are put in from the constants, so the help follows
// them when they change. The caller picks the exit code: 0 for --help, 2 for wrong arguments.
void usage() {
    std::cerr << "usage: ondrel-demo [--media DIR] [--ports FILE] [--point-player] [--seed N] "
                 "[--stop-with-parent] [--hold-device] [--line PACE] [--fault ID:KIND[@SECONDS]]...\n"
                 "  --media DIR         make the test streams there with ffmpeg (once) and serve them\n"
                 "  --fault ID:KIND[@SECONDS]\n"
                 "                      stream ID fails from SECONDS after the start on (default 0):\n"
                 "                      close, 403, 429, html (a page instead of the stream), hang,\n"
                 "                      or reset (the stream's time starts again at each loop);\n"
                 "                      while running: GET <Xtream or M3U address>"
              << ondrel::demo::kFaultPath
              << "?stream=ID&kind=KIND[&at=SECONDS]\n"
                 "                      from this machine, kind=none clears\n"
                 "  --line PACE         the speed-test service's downloads run at PACE: normal ("
              << paceText(ondrel::demo::DemoLine::kNormalMbps) << " Mbit/s, the default), slow ("
              << paceText(ondrel::demo::DemoLine::kSlowMbps)
              << " Mbit/s,\n"
                 "                      below the streams' rate) or a figure in Mbit/s; while running:\n"
                 "                      GET <Xtream or M3U address>"
              << ondrel::demo::kLinePath
              << "?pace=PACE\n"
                 "  --ports FILE        reuse the Xtream and M3U ports kept there by the last run\n"
                 "  --point-player      set \"panel_base_url\" and the speed test's and the connectivity\n"
                 "                      check's hosts in the player's preferences\n"
                 "                      ($XDG_CONFIG_HOME/<bundle id>/preferences.json)\n"
                 "  --seed N            another catalog (default "
              << ondrel::demo::DemoCatalog::kDefaultSeed
              << ")\n"
                 "  --stop-with-parent  end when the starting process ends\n"
                 "  --hold-device       the panel assigns no playlists until GET <panel>"
              << DemoServices::kAssignPath << "\n"
              << "                      from this machine\n";
}

// Held for a whole line, so that lines said by different threads do not mix.
std::mutex outputMutex;

// Also handed to the fault, line and media parts as their report function. std::endl flushes, so a
// reader on a pipe gets each line at once.
void say(const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::cout << "ondrel-demo: " << line << std::endl;
}

// Reads lines such as "xtream=40123", split at the first "=". A file that is not there, as on a
// first run, gives an empty map; when a name comes twice, the last valid line wins.
std::map<std::string, uint16_t> readPorts(const fs::path& file) {
    std::map<std::string, uint16_t> ports;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        try {
            const int port = std::stoi(line.substr(equals + 1));
            // The range is checked before the cast, which would otherwise turn 70000 into port
            // 4464.
            if (port > 0 && port < 65536) ports[line.substr(0, equals)] = static_cast<uint16_t>(port);
        } catch (const std::exception&) {
            // A damaged line only costs the old port.
        }
    }
    return ports;
}

} // namespace

// Reads the arguments, blocks the stop signals, starts the services, prints their addresses and
// then sleeps until a signal comes. Exit code 2 means a wrong argument, 1 a failure while starting
// or running, 0 a normal stop.
int main(int argc, char** argv) {
    DemoServices::Options options;
    std::optional<fs::path> portsFile;
    bool pointPlayer = false;
    bool stopWithParent = false;
    std::vector<ondrel::demo::FaultOrder> faults;
    // An option that takes a value matches only when another argument follows, and ++i then
    // consumes that value. A trailing "--ports" therefore falls through to the last branch, which
    // prints the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--media" && i + 1 < argc) {
            options.mediaFolder = fs::absolute(argv[++i]);
        } else if (arg == "--ports" && i + 1 < argc) {
            portsFile = argv[++i];
        } else if (arg == "--point-player") {
            pointPlayer = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            options.seed = std::stoull(argv[++i]);
        } else if (arg == "--fault" && i + 1 < argc) {
            const auto order = ondrel::demo::parseFaultOrder(argv[++i]);
            if (!order) {
                usage();
                return 2;
            }
            // Kept for later: whether the stream exists can only be checked against the catalog,
            // which is there once the services are built.
            faults.push_back(*order);
        } else if (arg == "--line" && i + 1 < argc) {
            const auto mbps = ondrel::demo::DemoLine::paceOf(argv[++i]);
            if (!mbps) {
                usage();
                return 2;
            }
            options.lineMbps = *mbps;
        } else if (arg == "--hold-device") {
            options.holdDevice = true;
        } else if (arg == "--stop-with-parent") {
            stopWithParent = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // New threads inherit this mask. A stop signal that arrives during the start stays pending and
    // is taken by sigwait, so the start runs to its end first.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    if (stopWithParent) {
        // The kernel sends no signal for a parent that has already gone, so its ID is read before
        // the request and compared after it. An orphan gets a new parent, which changes the ID.
        // The SIGTERM requested here ends in sigwait like any other.
        const pid_t parent = getppid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) return 0; // the parent ended before the request took hold
    }

    if (portsFile) {
        // A name that is missing or had a bad port leaves its option at the default.
        const auto ports = readPorts(*portsFile);
        if (const auto it = ports.find("xtream"); it != ports.end()) options.xtreamPort = it->second;
        if (const auto it = ports.find("m3u"); it != ports.end()) options.m3uPort = it->second;
    }

    try {
        DemoServices demo(options);
        const auto& catalog = demo.catalog();
        // Orders from the command line and from control requests alike are told on the terminal.
        demo.faults().setReport(say);
        demo.line().setReport(say);
        for (const ondrel::demo::FaultOrder& order : faults) {
            // An unknown stream counts as a wrong argument and ends the program with 2, before the
            // ports file or the player's preferences are touched.
            if (!ondrel::demo::hasStream(catalog, order.streamId)) {
                std::cerr << "ondrel-demo: no stream " << order.streamId << " to fail\n";
                return 2;
            }
            demo.faults().set(order.streamId, order.kind, order.delayMs);
        }
        // Only the programme count is used here, in the catalog line below.
        const auto guide = demo.guide().document(ondrel::demo::nowSec());
        if (portsFile) {
            // The absolute path gives a folder even for a bare name such as "ports.txt", whose own
            // parent path is empty.
            fs::create_directories(fs::absolute(*portsFile).parent_path());
            // Written after the services have started, so the file holds the ports really in use,
            // in the form readPorts takes.
            std::ofstream(*portsFile) << "xtream=" << demo.xtream().server().port() << "\n"
                                      << "m3u=" << demo.m3u().server().port() << "\n";
        }
        if (pointPlayer) {
            ondrel::FilePreferences prefs(ondrel::FilePreferences::defaultFile());
            demo.pointPlayer(prefs);
            prefs.sync();
            say("player preferences " + ondrel::FilePreferences::defaultFile().string() +
                " point at the panel and the speed test");
        }
        say("web panel  " + demo.panelUrl() + "  (the player's \"panel_base_url\")");
        if (options.holdDevice)
            say("devices    unassigned until GET " + demo.panelUrl() + DemoServices::kAssignPath);
        say("Xtream     " + demo.xtream().baseUrl() + "  user " + ondrel::demo::DemoXtream::kUsername +
            ", password " + ondrel::demo::DemoXtream::kPassword);
        say("M3U        " + demo.m3u().playlistUrl());
        say("speed test http://127.0.0.1:" + std::to_string(demo.line().speedTestPort()) +
            "  (\"speed_test_host\", \"speed_test_port\"), check http://127.0.0.1:" +
            std::to_string(demo.line().auditPort()) + "  (\"st_audit_host\", \"st_audit_port\")");
        say("line       " + demo.xtream().baseUrl() + std::string(ondrel::demo::kLinePath) +
            "?pace=normal|slow|<Mbit/s>  (now " + paceText(demo.line().mbps()) + " Mbit/s)");
        const auto copies = ondrel::demo::copySets(catalog);
        if (!copies.empty()) {
            // The first set serves as the example: channels 101 and 205 would read 101 "News", 205
            // "News HD".
            std::string example;
            for (const ondrel::demo::DemoChannel* c : copies.front())
                example +=
                    (example.empty() ? "" : ", ") + std::to_string(c->streamId) + " \"" + c->name + "\"";
            say("copies     " + std::to_string(copies.size()) +
                " programmes listed more than once, such as " + example);
        }
        say("faults     " + demo.xtream().baseUrl() + std::string(ondrel::demo::kFaultPath) +
            "?stream=<id>&kind=close|403|429|html|hang|reset|none[&at=<seconds>]");
        // Separator rows sit in the channel list too, so they are subtracted: 120 rows with 8
        // separators are told as 112 channels.
        say("catalog    " + std::to_string(catalog.channels.size()) + " live rows (" +
            std::to_string(catalog.channels.size() - catalog.separatorCount()) + " channels, " +
            std::to_string(catalog.separatorCount()) + " separator rows) in " +
            std::to_string(catalog.liveCategories.size()) + " groups, " +
            std::to_string(catalog.films.size()) + " films, " + std::to_string(catalog.series.size()) +
            " series; guide of " + std::to_string(guide->programmes) + " programmes over 7 days");
        // The addresses are printed before this step, which may have to run ffmpeg; "ready"
        // follows once prepare has returned.
        if (options.mediaFolder) {
            demo.media().prepare(ondrel::demo::DemoCatalog::languageCount(), say);
        } else {
            say("no media folder: stream requests answer 404");
        }
        say("ready");

        // The main thread sleeps here while the services answer. Which of the two signals came
        // makes no difference, so its number is not used.
        int signal = 0;
        sigwait(&stop, &signal);
        // The services are destroyed on leaving the try block, after this line is printed.
        say("stopping");
    } catch (const std::exception& error) {
        // Covers everything from building the services on, such as a ports folder that cannot be
        // created.
        std::cerr << "ondrel-demo: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
