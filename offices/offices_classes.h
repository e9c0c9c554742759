#pragma once

namespace shebao {

// Registers the office list, its detail page and the office map.
void registerOfficeScreens();

}  // namespace shebao
