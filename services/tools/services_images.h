#pragma once
// The table of the services tab's pictures (entry icons, tab icons) and the pull-up control's icon: drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "services".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> servicesImages();

}  // namespace shebao
