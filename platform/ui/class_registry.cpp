#include "platform/ui/class_registry.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry() {
    // The toolkit's own classes.
    const std::pair<const char*, const char*> builtIn[] = {
        {"Responder", ""},
        {"View", "Responder"},
        {"Window", "View"},
        {"Label", "View"},
        {"ImageView", "View"},
        {"Control", "View"},
        {"Button", "Control"},
        {"TextField", "Control"},
        {"DimmingControl", "Control"},
        {"PageControl", "Control"},
        {"ScrollView", "View"},
        {"TextView", "View"},
        {"TableView", "ScrollView"},
        {"TableViewCell", "View"},
        {"ActivityIndicatorView", "View"},
        {"NavigationBar", "View"},
        {"TabBar", "View"},
        {"AlertView", "View"},
        {"ViewController", "Responder"},
        {"NavigationController", "ViewController"},
        {"TabBarController", "ViewController"},
        {"StoryboardSegue", ""},
    };
    for (const auto& [name, base] : builtIn) bases_[name] = base;
}

void ClassRegistry::registerClass(const std::string& name, const std::string& base) {
    bases_[name] = base;
}

bool ClassRegistry::isKnown(const std::string& name) const { return bases_.count(name) != 0; }

std::string ClassRegistry::baseOf(const std::string& name) const {
    auto it = bases_.find(name);
    return it == bases_.end() ? std::string{} : it->second;
}

bool ClassRegistry::isSubclass(const std::string& name, const std::string& ancestor) const {
    std::string current = name;
    // The bound guards against a cycle made by mistake.
    for (int depth = 0; depth < 64 && !current.empty(); ++depth) {
        if (current == ancestor) return true;
        auto it = bases_.find(current);
        if (it == bases_.end()) return false;
        current = it->second;
    }
    return false;
}

void ClassRegistry::registerController(const std::string& name, const std::string& base,
                                       ControllerFactory make) {
    bases_[name] = base;
    controllers_[name] = std::move(make);
}

std::shared_ptr<ViewController> ClassRegistry::makeController(const std::string& name) const {
    auto it = controllers_.find(name);
    if (it == controllers_.end() || !it->second) return nullptr;
    return it->second();
}

void ClassRegistry::registerSegue(const std::string& name, const std::string& base, SegueFactory make) {
    bases_[name] = base;
    segues_[name] = std::move(make);
}

bool ClassRegistry::hasSegue(const std::string& name) const { return segues_.count(name) != 0; }

std::shared_ptr<StoryboardSegue> ClassRegistry::makeSegue(const std::string& name,
                                                          const std::string& identifier,
                                                          std::shared_ptr<ViewController> source,
                                                          std::shared_ptr<ViewController> destination) const {
    auto it = segues_.find(name);
    if (it == segues_.end() || !it->second) return nullptr;
    return it->second(identifier, std::move(source), std::move(destination));
}

}  // namespace ui
