#pragma once
// The table of the simple images that every folder's screens use (arrows, check boxes, radio buttons, row borders, field icons): drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "platform/render".

#include <vector>

#include "platform/render/drawn_images.h"

namespace render {

std::vector<render::DrawnImage> plainImages();

}  // namespace render
