// The update-service stand-in as a program: offers one version of a program packed from a
// file and serves the signed package on loopback until it is stopped. Prints the base address
// and the public key to build the player with (ONDREL_UPDATE_BASE_URL, ONDREL_UPDATE_PUBKEY).
#include "tools/update-standin/UpdateStandin.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

void usage() {
    std::cerr << "usage: ondrel-update-standin --program FILE --code N [--name TEXT] [--key KEY]\n"
                 "  serves FILE as \"ondrel-player\" in a package of version N for the access key KEY\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string program;
    std::string key = "test-key";
    std::string name = "demo";
    long long code = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--program")) {
            program = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--code")) {
            code = std::atoll(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--name")) {
            name = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--key")) {
            key = argv[i + 1];
        } else {
            usage();
            return 2;
        }
    }
    if (program.empty() || code < 0 || argc % 2 == 0) {
        usage();
        return 2;
    }
    std::ifstream in(program, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        std::cerr << "ondrel-update-standin: cannot read " << program << "\n";
        return 1;
    }

    // Block the stop signals before the server threads start, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    ondrel::tools::UpdateStandin standin(key);
    const std::string package =
        ondrel::tools::UpdateStandin::programPackage("com.ondrel.player", code, bytes);
    const std::string url = standin.addPackage("OndrelPlayer-" + std::to_string(code) + ".tar.gz", package);
    standin.offer(code, name, url, static_cast<int64_t>(package.size()));
    std::cout << standin.baseUrl() << "\n" << standin.publicKeyHex() << std::endl;

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
