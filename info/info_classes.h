#pragma once

namespace shebao {

// Registers the services tab, the policy list and the document page by
// class name (calling it again is harmless). The message center's scene
// gets a stand-in until its own class is registered.
void registerInfoScreens();

}  // namespace shebao
