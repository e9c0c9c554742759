/*
 * Finds the resources folder by falling back from the setting to the environment variable, then to
 * the build-time default.
 */
#include "core/kit/resources.h"

#include <cstdlib>

#include "platform/base/settings.h"

namespace shebao {

std::string resourcesDirectory() {
    std::string dir = platform::settings().string("resources.path");
    if (dir.empty()) {
        if (const char* env = std::getenv("SHEBAO_RESOURCES"); env && *env) dir = env;
    }
    if (dir.empty()) dir = SHEBAO_DEFAULT_RESOURCES;
    return dir;
}

std::string resourcePath(const std::string& relative) {
    std::string dir = resourcesDirectory();
    // One trailing slash is trimmed: "/res/" and "a.png" give "/res/a.png".
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/" + relative;
}

}  // namespace shebao
