#pragma once
// The page plug-in SecondShowViewNav: leaving the web screen. Page actions
// on the UI thread.

#include <string>

#include "platform/web/web_shell.h"

namespace shebao {

// popView: leaves the web screen.
class SecondShowViewNav : public web::WebShellPlugin {
public:
    SecondShowViewNav();
    std::string className() const override { return "SecondShowViewNav"; }
    void popView(const web::WebShellCommand& command);
};

}  // namespace shebao
