#pragma once
// The table of the message screens' pictures: drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "messages".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> messageImages();

}  // namespace shebao
