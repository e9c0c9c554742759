#pragma once
// The program's command line: which screen, how large, which server, with
// or without a window, and the script to run. Parsed flags go into the
// settings' command-line layer, so every part of the program reads them in
// one place.

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Settings;
}

namespace app {

struct Options {
    double width = 0, height = 0;  // 0: the screen from the settings
    double scale = 0;              // 0: the scale from the settings
    std::string server;            // empty: the sample server's address from the settings
    bool headless = false;
    std::string script;
    std::string snapshotDir;
    std::string defaultsPath;
    bool help = false;
    std::string error;  // not empty: the command line was not understood
};

// Reads the program's flags (after the settings' own --set/--settings were
// taken out). Takes "--flag value" and "--flag=value".
Options parseOptions(const std::vector<std::string>& args);

struct ServerAddress {
    std::string scheme, host, port, path;
};

// "http://127.0.0.1:9500" or "https://host/base/" into its parts; the port
// defaults by scheme, an empty path stays empty (the setting keeps its own).
std::optional<ServerAddress> parseServerUrl(const std::string& url);

// Puts what the options set into the settings' command-line layer:
// screen.width/height/scale, server.scheme/host/port(/path), defaults.path.
void applyOptions(const Options& options, platform::Settings& settings);

// The text of --help.
std::string usage();

}  // namespace app
