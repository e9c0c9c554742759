#pragma once
// Makes the web screen and the page plug-ins known by name: the storyboard
// scene "secondshow" names SecondShowViewController, config.xml names the
// plug-in classes. Calling it again is harmless.

namespace shebao {

void registerWebScreens();

}  // namespace shebao
