#pragma once
// Makes the application core's screen, view and segue classes known to the
// class registry by name, so storyboard scenes and segues can name them. The
// program calls it once at launch, before the storyboard is loaded; calling
// it again is harmless.

namespace shebao {

void registerCoreAppClasses();

}  // namespace shebao
