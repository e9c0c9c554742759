#pragma once
// The application store page, opened when the user chooses "update now":
// the setting "app.store_url" handed to the desktop's opener.

namespace shebao {

// Answers false when the configured address is not an http or https
// address or the opener could not be started.
bool openStorePage();

}  // namespace shebao
