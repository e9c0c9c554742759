#pragma once
// Makes the estimator screens known by class name, so that the storyboard
// "Main" can make them.

namespace shebao {

void registerCalculatorScreens();

}  // namespace shebao
