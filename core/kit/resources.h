#pragma once
// Where the application's bundled resources (config.xml, storyboards, images,
// www) are: the setting "resources.path" when set, else $SHEBAO_RESOURCES,
// else the source tree's resources folder.

#include <string>

namespace shebao {

std::string resourcesDirectory();
// resourcesDirectory() + "/" + relative.
std::string resourcePath(const std::string& relative);

}  // namespace shebao
