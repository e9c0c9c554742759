#pragma once
// Test helper for screens that show full-bleed pictures: how an image view
// shows its image under its content mode.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/images.h"
#include "platform/render/painter.h"
#include "platform/ui/image_view.h"

namespace render::testing {

// Fails unless `view` shows its image scaled alike across and down (no
// stretching), filling the whole view, with at most `maxCut` of the image's
// width and of its height cut off.
inline void expectFilledUndistorted(const ui::ImageView& view, double maxCut) {
    const std::string name = view.currentImage().name;
    double w = 0, h = 0;
    ASSERT_TRUE(ImageStore::shared().size(name, w, h)) << "no image " << name;
    Rect placed = imageRectInView(view);
    const double vw = view.frame().width(), vh = view.frame().height();
    double across = placed.width / w, down = placed.height / h;
    EXPECT_NEAR(across / down, 1.0, 0.005) << name << " stretched in a " << vw << " x " << vh << " view";
    EXPECT_LE(placed.x, 0.001) << name;
    EXPECT_LE(placed.y, 0.001) << name;
    EXPECT_GE(placed.maxX(), vw - 0.001) << name;
    EXPECT_GE(placed.maxY(), vh - 0.001) << name;
    EXPECT_GE(vw / placed.width, 1 - maxCut) << name << " cut across";
    EXPECT_GE(vh / placed.height, 1 - maxCut) << name << " cut down";
}

}  // namespace render::testing
