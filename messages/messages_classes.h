#pragma once

namespace shebao {

// Registers the message center, the two message lists and their detail
// pages.
void registerMessageScreens();

}  // namespace shebao
