#pragma once

namespace shebao {

// Registers the services tab, the policy list and the document page by
// class name (calling it again is harmless).
void registerServicesScreens();

}  // namespace shebao
