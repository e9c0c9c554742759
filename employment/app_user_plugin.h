#pragma once
// The page plug-in AppUser: the logged-in user's identity number. Page
// actions on the UI thread.

#include <string>

#include "platform/web/web_shell.h"

namespace shebao {

// user: {"idno": the logged-in user's identity number}, {} without one.
class AppUser : public web::WebShellPlugin {
public:
    AppUser();
    std::string className() const override { return "AppUser"; }
    void user(const web::WebShellCommand& command);
};

}  // namespace shebao
