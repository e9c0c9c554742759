#pragma once
// What web tests share: a private X server for the engine (started once per
// test process and ending with it), settings that keep the engine's data in
// memory, folders of pages written by the test, waits on real time for page
// conditions (page timers do not follow the test clock) and the toolkit's
// complaints in the log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/shell/tests/xvfb.h"
#include "platform/web/web_view.h"

namespace web::testing {

// Starts the display once; false (the test should skip) when there is no Xvfb.
inline bool startDisplay() {
    static bool started = [] {
        if (shell::testing::Xvfb::program().empty()) return false;
        static auto* server = new shell::testing::Xvfb(true);  // ends with the process
        if (server->display().empty()) return false;
        ::setenv("DISPLAY", server->display().c_str(), 1);
        // Caches and data of the engine stay inside the build's test home.
        if (const char* home = std::getenv("XDG_CONFIG_HOME")) {
            std::string base = std::string(home) + "/web-test";
            std::error_code ec;
            std::filesystem::create_directories(base + "/cache", ec);
            std::filesystem::create_directories(base + "/data", ec);
            ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        }
        return true;
    }();
    platform::settings().set("web.ephemeral", "true");
    return started;
}

// A folder of the test's own, removed with it.
class TempFolder {
public:
    TempFolder() {
        std::string base = std::filesystem::temp_directory_path() / "shebao-web-XXXXXX";
        std::string templ = base;
        char* made = ::mkdtemp(templ.data());
        path_ = made ? made : base;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    std::string path_;
};

// The application's own bridge script, as the pages include it.
inline std::string bridgeScript() {
    const char* resources = std::getenv("SHEBAO_RESOURCES");
    std::ifstream in(std::string(resources ? resources : "resources") + "/www/js/bridge.js");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits up to `seconds` of real time until `script` is true in the page.
inline bool waitForPage(WebView& view, const std::string& script, double seconds = 20) {
    return WebView::waitUntil(
        [&] {
            std::string error;
            auto value = view.runPageScript("!!(" + script + ")", 5, &error);
            return value && *value == "true";
        },
        seconds);
}

// The toolkit's warnings and criticals among what the application logged
// ("web: Gtk-CRITICAL: ...").
inline std::vector<std::string> toolkitComplaints(const platform::LogCapture& log) {
    std::vector<std::string> found;
    for (const std::string& line : log.lines())
        if (line.rfind("web: ", 0) == 0 &&
            (line.find("-CRITICAL: ") != std::string::npos || line.find("-WARNING: ") != std::string::npos))
            found.push_back(line);
    return found;
}

inline std::string pageValue(WebView& view, const std::string& script) {
    std::string error;
    auto value = view.runPageScript(script, 10, &error);
    return value ? *value : "<error: " + error + ">";
}

}  // namespace web::testing
