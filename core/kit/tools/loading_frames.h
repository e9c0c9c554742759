#pragma once
// The table of the 14 frames of the kit's loading view: drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "core/kit".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> loadingFrames();

}  // namespace shebao
