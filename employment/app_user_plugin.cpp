/*
 * Answers the page action "user" with the identity number of the shared session.
 */
#include "employment/app_user_plugin.h"

#include <nlohmann/json.hpp>

#include "core/app/fun_common.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::WebShellCommand;
using web::WebShellResult;

}  // namespace

AppUser::AppUser() {
    registerAction("user", [this](const WebShellCommand& c) { user(c); });
}

void AppUser::user(const WebShellCommand& command) {
    Json info = Json::object();
    // With no session, or an empty number, the answer is ok with {} rather than an error.
    if (auto session = sharedFunCommon()) {
        std::string idno = session->userIdnum();
        if (!idno.empty()) info["idno"] = idno;
    }
    commandDelegate()->sendPluginResult(WebShellResult::ok(info), command.callbackId());
}

}  // namespace shebao
