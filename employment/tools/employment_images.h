#pragma once
// The table of the employment-services tab's pictures (entry icons, title logo, tab icon): drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "employment".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> employmentImages();

}  // namespace shebao
