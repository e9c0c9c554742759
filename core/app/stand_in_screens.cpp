#include "core/app/stand_in_screens.h"

#include <memory>
#include <utility>

#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"

namespace shebao {
namespace {

// The label spans the view's full width, so the centred text lands in the middle.
std::shared_ptr<ui::Label> notice(const std::shared_ptr<ui::View>& view) {
    auto label = ui::make<ui::Label>(ui::Rect{0, 200, view->frame().width(), 30});
    label->setText(kNotYetOpenText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::gray());
    label->setFont(ui::Font::system(16));
    return label;
}

}  // namespace

void ScreenStandIn::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(title_);
    navigationItem()->setTitle(title_);
    view()->addSubview(notice(view()));
}

void TabRootStandIn::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(title_);
    navigationItem()->setTitle(title_);
    view()->setBackgroundColor(ui::Color::white());
    view()->addSubview(notice(view()));
}

void registerStandInScreens() {
    auto& registry = ui::ClassRegistry::shared();
    static const std::pair<const char*, const char*> screens[] = {
        {"SocialSecurityViewController", "社保服务网点"},
        {"SocialSecurityCounterViewController", "社保计算器"},
        {"MessageCenterViewController", "消息中心"},
    };
    for (const auto& [name, title] : screens) {
        // makeController serves as a probe: a non-null result means some class already answers to
        // the name, so that name is skipped.
        if (registry.makeController(name)) continue;
        // Copies into std::string so the factory closure owns its text.
        std::string n = name, t = title;
        registry.registerController(n, "BaseViewController",
                                    [n, t] { return std::make_shared<ScreenStandIn>(n, t); });
    }
    static const std::pair<const char*, const char*> tabs[] = {
        {"SecondViewController", "就业服务"},
        {"ThirdViewController", "便民服务"},
    };
    for (const auto& [name, title] : tabs) {
        if (registry.makeController(name)) continue;
        std::string n = name, t = title;
        registry.registerController(n, "ViewController",
                                    [n, t] { return std::make_shared<TabRootStandIn>(n, t); });
    }
}

}  // namespace shebao
