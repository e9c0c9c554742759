// The two configuration readers on text of any shape: the web screen's
// "config.xml" (the first byte 'x') and the settings file (otherwise). They
// answer a value or none; nothing crashes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/kit/plv_config_parser.h"
#include "core/kit/xml_event_parser.h"
#include "platform/base/settings.h"

namespace {

// A file of this process's own for the settings reader, which reads a path.
const std::string& settingsFile() {
    static const std::string* path =
        new std::string((std::filesystem::temp_directory_path() /
                         ("shebao-fuzz-settings-" + std::to_string(::getpid()) + ".json"))
                            .string());
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'x') {
        auto reader = std::make_shared<shebao::PLVConfigParser>();
        auto parser = shebao::XmlEventParser::withText(text);
        parser.setDelegate(reader);
        if (parser.parse()) {
            (void)reader->menuPage();
            (void)reader->updateUrl();
        }
        return 0;
    }
    {
        std::ofstream out(settingsFile(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    auto& settings = platform::settings();
    bool read = settings.loadFile(settingsFile());
    std::remove(settingsFile().c_str());
    if (read) {
        (void)settings.string("server.host");
        (void)settings.number("server.timeout", 1);
        (void)settings.integer("server.port", 1);
        (void)settings.boolean("map.enabled", false);
    }
    return 0;
}
