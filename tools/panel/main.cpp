// The web-panel stand-in as a program: serves the devices of a JSON file on loopback until
// it is stopped, and prints the address to give the player as "panel_base_url".
#include "tools/panel/PanelStandin.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

void usage() {
    std::cerr << "usage: ondrel-panel-standin --config FILE [--url-file FILE]\n"
                 "  FILE: {\"devices\": [{\"mac\": \"12:..\" or \"*\", \"key\": \"1234\" or \"*\",\n"
                 "          \"playlists\": [{\"name\", \"url\", \"isDefault\"}], \"messages\": [...]}]}\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string config;
    std::string urlFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--config") && i + 1 < argc) {
            config = argv[++i];
        } else if (!std::strcmp(argv[i], "--url-file") && i + 1 < argc) {
            urlFile = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (config.empty()) {
        usage();
        return 2;
    }
    std::ifstream in(config);
    const nlohmann::json devices = nlohmann::json::parse(in, nullptr, false);
    if (!in || devices.is_discarded() || !devices.is_object()) {
        std::cerr << "ondrel-panel-standin: cannot read " << config << "\n";
        return 1;
    }

    // Block the stop signals before the server threads start, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    ondrel::tools::PanelStandin panel;
    panel.load(devices);
    std::cout << panel.baseUrl() << std::endl;
    if (!urlFile.empty()) std::ofstream(urlFile) << panel.baseUrl() << "\n";

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
