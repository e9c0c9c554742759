/*
 * Registers popView, which pops the plug-in's screen from its navigation stack with animation;
 * without a screen or a stack the call does nothing.
 */
#include "employment/second_show_view_nav_plugin.h"

#include "platform/ui/navigation.h"

namespace shebao {
namespace {

using web::WebShellCommand;

}  // namespace

SecondShowViewNav::SecondShowViewNav() {
    registerAction("popView", [this](const WebShellCommand& c) { popView(c); });
}

void SecondShowViewNav::popView(const WebShellCommand&) {
    auto screen = viewController();
    if (!screen) return;
    if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shebao
