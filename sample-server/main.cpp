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
#include <optional>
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

// Takes the argument at `i` (and its value, moving `i` past it) into the
// options or `port`; false for one that is not known or lacks its value.
bool takeArgument(int argc, char** argv, int& i, sample::SampleServer::Options& options, int& port) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double number = 0;
    if (!value) return false;
    if (arg == "--port" && parseNumber(value, number) && number <= 65535) {
        port = static_cast<int>(number);
    } else if (arg == "--data") {
        options.dataDir = value;
    } else if (arg == "--tiles") {
        options.tilesDir = value;
    } else if (arg == "--host") {
        options.host = value;
    } else if (arg == "--des-key" && std::strlen(value) == 8) {
        options.desKey = value;
    } else if (arg == "--idle" && parseNumber(value, number)) {
        options.sessionIdleSeconds = number;
    } else {
        return false;
    }
    ++i;
    return true;
}

// Reads the arguments; answers the exit status when the program ends here
// (help asked for, or a bad argument), else none.
std::optional<int> readArguments(int argc, char** argv, sample::SampleServer::Options& options, int& port) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        }
        if (!takeArgument(argc, argv, i, options, port)) {
            std::cerr << "shebao-sample-server: bad argument: " << argv[i] << "\n";
            usage();
            return 2;
        }
    }
    return std::nullopt;
}

// Blocks the stop signals in every thread; the main thread waits for them.
sigset_t blockStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// Makes the data folder ready: the one named, or the user's own; either is
// filled with the demo data when it is new or empty. False (with the reason
// told) when there is none.
bool prepareDataFolder(std::string& dataDir) {
    std::string error;
    if (!dataDir.empty()) {
        if (sample::SampleServer::seedNamedDataDir(dataDir, error)) return true;
        std::cerr << "shebao-sample-server: " << error << "\n";
        return false;
    }
    dataDir = defaultStateDir();
    if (dataDir.empty()) {
        std::cerr << "shebao-sample-server: no data folder: give --data DIR (HOME is not set)\n";
        return false;
    }
    if (sample::SampleServer::seedDataDir(dataDir, error)) return true;
    std::cerr << "shebao-sample-server: " << error << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    sample::SampleServer::Options options;
    // The record of the requests is for tests that start the server in their
    // own process; nothing reads it here, so nothing is recorded.
    options.recordLimit = 0;
    int port = 9500;
    if (std::optional<int> status = readArguments(argc, argv, options, port)) return *status;
    sigset_t stopSignals = blockStopSignals();
    if (!prepareDataFolder(options.dataDir)) return 1;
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
