#pragma once
// Makes the employment tab, its web screen and the page plug-ins known by
// name: the storyboard's scenes name SecondNavigationC, SecondViewController
// and (scene "secondshow") SecondShowViewController, config.xml names the
// plug-in classes. Calling it again is harmless.

namespace shebao {

void registerEmploymentScreens();

}  // namespace shebao
