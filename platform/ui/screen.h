#pragma once
// The main screen: its size in points (one of 320x480, 320x568, 375x667,
// 414x736 on the phones the screens are laid out for) and its scale.

#include "platform/ui/geometry.h"

namespace ui {

class Screen {
public:
    // Bounds of the main screen, origin (0, 0).
    static Rect mainBounds();
    static double mainScale();
    // Sets the main screen's size (the program does it from its settings at
    // start, tests as they need). Views already made keep their frames.
    static void setMainSize(Size size);
    static void setMainScale(double scale);
    // Reads "screen.width", "screen.height" and "screen.scale" from the
    // settings again on next use (they are read once, on first use).
    static void reloadFromSettings();
};

// Heights of the system bars in points.
inline constexpr double kStatusBarHeight = 20;
inline constexpr double kNavigationBarHeight = 44;
inline constexpr double kTabBarHeight = 49;

}  // namespace ui
