/*
 * Reads "app.store_url" from the settings and returns whatever openWebAddress reports.
 */
#include "core/app/store_page.h"

#include "core/kit/url_opener.h"
#include "platform/base/settings.h"

namespace shebao {

bool openStorePage() { return openWebAddress(platform::settings().string("app.store_url")); }

}  // namespace shebao
