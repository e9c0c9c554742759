#pragma once
// Makes the application core's screen, view and segue classes known to the
// class registry by name, so storyboard scenes and segues can name them,
// with a stand-in for each tab folder's screen not registered yet
// (core/app/stand_in_screens.h). The program calls it once at launch, before
// the storyboard is loaded; calling it again is harmless.

namespace shebao {

void registerCoreAppClasses();

}  // namespace shebao
