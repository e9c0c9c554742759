/*
 * Gives the record screens a base of their own when the core's screen_bases.h cannot be included:
 * on load it sets the white background, the white bold 18-point title and a back arrow that pops
 * the navigation stack, and on load and on each appearance it registers the screen with the
 * session. When that header exists, the whole body compiles away.
 */
#include "records/record_screen_base.h"

#if !__has_include("core/app/screen_bases.h")
#include "core/app/fun_common.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation.h"

namespace shebao {

void RecordScreenBase::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    if (auto nav = navigationController()) {
        ui::TitleTextAttributes title;
        title.color = ui::Color::white();
        title.font = ui::Font::boldSystem(18);
        nav->navigationBar()->setTitleTextAttributes(title);
    }
    auto back = ui::make<ui::Button>(ui::Rect{0, 0, 35, 30});
    back->setImage(ui::Image::named("ico_arrow_white.png"));
    // The button's action holds the screen only weakly, so the button, which the screen owns,
    // keeps the screen from no release; a tap that comes after the screen is gone does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    back->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));
    registerAsCurrentScreen();
}

void RecordScreenBase::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    registerAsCurrentScreen();
}

void RecordScreenBase::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    registerAsCurrentScreen();
}

void RecordScreenBase::registerAsCurrentScreen() {
    // Without a session nothing is registered.
    if (auto session = sharedFunCommon()) session->setController(shared_from_this());
}

}  // namespace shebao
#endif
