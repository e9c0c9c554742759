#pragma once
// Makes the account screens known by class name, so the storyboard "Main"
// can make them. Called once at launch (and by tests) before the storyboard
// is used; calling it again does no harm.

namespace shebao {

void registerAccountClasses();

}  // namespace shebao
