#pragma once
// The table of the start screens' pictures (the guide pages, the start button, the splash picture): drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "core/app".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> startImages();

}  // namespace shebao
