#pragma once
// Makes the home tab and the record screens known by class name, so that
// the storyboard "Main" can make them. Called once at launch (and by tests)
// before the storyboard is used; calling it again does no harm.

namespace shebao {

void registerRecordScreens();

}  // namespace shebao
