#include <cstdlib>
#include <filesystem>

#include "sample-server/sample_server.h"

// Where the sample server's data lives: the demo data of the source tree
// (only read), or a data folder of its own, filled with the demo data when
// it is new or empty.

#ifndef SHEBAO_SAMPLE_DATA_DIR
#define SHEBAO_SAMPLE_DATA_DIR "sample-server/data"
#endif

namespace sample {

namespace {

namespace fs = std::filesystem;

// Copies the demo data files into `dir`, none over a file it holds.
bool copyDemoData(const std::string& dir, std::string& error) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(SampleServer::defaultDataDir(), ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path target = fs::path(dir) / entry.path().filename();
        if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec) && ec) {
            error = "cannot copy " + entry.path().string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the demo data in " + SampleServer::defaultDataDir() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::string SampleServer::defaultDataDir() {
    if (const char* dir = std::getenv("SHEBAO_SAMPLE_DATA"); dir && *dir) return dir;
    return SHEBAO_SAMPLE_DATA_DIR;
}

bool SampleServer::seedDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the data folder " + dir + ": " + ec.message();
        return false;
    }
    if (fs::exists(fs::path(dir) / "users.json", ec)) return true;
    return copyDemoData(dir, error);
}

bool SampleServer::seedNamedDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(fs::path(dir) / "users.json", ec)) return true;
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
        error = "the data folder " + dir +
                " holds no users.json: give a folder of data files, or a new or empty folder to start from the "
                "demo data";
        return false;
    }
    if (ec) {
        error = "cannot read the data folder " + dir + ": " + ec.message();
        return false;
    }
    return seedDataDir(dir, error);
}

}  // namespace sample
