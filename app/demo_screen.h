#pragma once
// A demo screen of the UI model, shown at start until the application's own
// screens exist: a title bar, Chinese labels, text fields, a check box, a
// button with an activity indicator, and a table of contribution rows.
// Everything here goes away when the real start-up takes over.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace app {

// The demo screen in its navigation controller (the window's root).
std::shared_ptr<ui::ViewController> makeDemoScreen();

// Every text the demo screen shows (for checks that the font has them all).
std::vector<std::string> demoScreenTexts();

}  // namespace app
