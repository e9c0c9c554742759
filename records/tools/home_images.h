#pragma once
// The table of the home tab's pictures (banners, entry icons, title logo, tab bar): drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "records".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> homeImages();

}  // namespace shebao
