// shebao-sample-server: runs the sample agency server until interrupted.
//   shebao-sample-server [--port N] [--data DIR] [--host ADDRESS] [--idle SECONDS] [--tiles DIR]
//                        [--des-key KEY]
// Port 0 takes a free port; the chosen address is printed on stdout as
// "listening on http://HOST:PORT". Registrations and password changes are
// stored in the data folder: DIR, or by default a folder of the user's own;
// either is filled with the demo data when it is new or empty.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "sample-server/sample_server.h"

namespace {

void usage() {
    std::cerr << "usage: shebao-sample-server [--port N] [--data DIR] [--host ADDRESS] [--idle SECONDS] [--tiles DIR]\n"
                 "                            [--des-key KEY]\n"
                 "  --port N        port to listen on (default 9500; 0 takes a free port)\n"
                 "  --data DIR      data folder, where registrations and password changes are stored (default:\n"
                 "                  $XDG_DATA_HOME/shebao/sample-server); a new or empty folder is filled with the\n"
                 "                  demo data\n"
                 "  --host ADDRESS  address to listen on (default 127.0.0.1)\n"
                 "  --idle SECONDS  idle time after which a session expires (default 1800)\n"
                 "  --tiles DIR     folder of map pictures served as /tiles/<z>/<x>/<y>.png (default: none)\n"
                 "  --des-key KEY   the 8-byte DES key of registration passwords (default: the application's)\n";
}

// $XDG_DATA_HOME/shebao/sample-server, else ~/.local/share/shebao/sample-server;
// "" without either variable.
std::string defaultStateDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/shebao/sample-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/shebao/sample-server";
    return "";
}

bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0 && value < 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    sample::SampleServer::Options options;
    // The record of the requests is for tests that start the server in their
    // own process; nothing reads it here, so nothing is recorded.
    options.recordLimit = 0;
    int port = 9500;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--port" && hasValue && parseNumber(argv[i + 1], number) && number <= 65535) {
            port = static_cast<int>(number);
            ++i;
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--tiles" && hasValue) {
            options.tilesDir = argv[++i];
        } else if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--des-key" && hasValue && std::strlen(argv[i + 1]) == 8) {
            options.desKey = argv[++i];
        } else if (arg == "--idle" && hasValue && parseNumber(argv[i + 1], number)) {
            options.sessionIdleSeconds = number;
            ++i;
        } else {
            std::cerr << "shebao-sample-server: bad argument: " << arg << "\n";
            usage();
            return 2;
        }
    }

    // Block the stop signals here; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    if (options.dataDir.empty()) {
        options.dataDir = defaultStateDir();
        if (options.dataDir.empty()) {
            std::cerr << "shebao-sample-server: no data folder: give --data DIR (HOME is not set)\n";
            return 1;
        }
        if (!sample::SampleServer::seedDataDir(options.dataDir, error)) {
            std::cerr << "shebao-sample-server: " << error << "\n";
            return 1;
        }
    } else if (!sample::SampleServer::seedNamedDataDir(options.dataDir, error)) {
        // A new or empty folder is filled with the demo data like the default one.
        std::cerr << "shebao-sample-server: " << error << "\n";
        return 1;
    }
    std::cerr << "shebao-sample-server: data folder " << options.dataDir << std::endl;

    sample::SampleServer server(options);
    if (!server.start(port)) {
        std::cerr << "shebao-sample-server: " << server.error() << "\n";
        return 1;
    }
    std::cout << "listening on http://" << options.host << ":" << server.port() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
