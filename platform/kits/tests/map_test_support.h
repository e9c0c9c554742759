#pragma once
// Helpers of the map tests: small pictures made by the test itself, a
// folder of them for the sample server to serve, and waiting on the UI run
// loop for work of other threads with a real deadline.

#include <png.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/base/run_loop.h"
#include "platform/driver/driver.h"
#include "platform/kits/map_geometry.h"

namespace kits::test_support {

// A PNG of one colour.
inline std::string solidPng(int width, int height, int r, int g, int b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    std::string pixels(static_cast<size_t>(width) * height * 3, '\0');
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<char>(r);
        pixels[i + 1] = static_cast<char>(g);
        pixels[i + 2] = static_cast<char>(b);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A fresh folder under the build's temporary space, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("shebao-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++)))
                    .string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }
    std::string path_;
};

// Writes `bytes` as the served tile z/x/y.png under `folder`.
inline void writeTile(const std::string& folder, const TileAddress& t, const std::string& bytes) {
    auto dir = std::filesystem::path(folder) / std::to_string(t.z) / std::to_string(t.x);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (std::to_string(t.y) + ".png"), std::ios::binary) << bytes;
}

// Runs the UI loop until `done` answers true or `realSeconds` of real time
// have passed (then answers false).
inline bool runLoopUntil(const std::function<bool()>& done, double realSeconds = 20) {
    return ui::Driver::runLoopUntil(done, realSeconds);
}

}  // namespace kits::test_support
