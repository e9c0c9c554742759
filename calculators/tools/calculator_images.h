#pragma once
// The table of the estimator screens' pictures: drawn at 1x and 2x by the image tool
// (tools/make_images.cpp), whose table names this folder "calculators".

#include <vector>

#include "platform/render/drawn_images.h"

namespace shebao {

std::vector<render::DrawnImage> calculatorImages();

}  // namespace shebao
