/*
 * Keeps every class's base name, plus factory maps for controllers and segues, in one Contents
 * held by a single shared registry. The constructor seeds the toolkit's classes. Registering a
 * controller or segue also records its base, so isSubclass works for them too. An empty base marks
 * a root and ends the walk up the bases.
 */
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
    // Responder and StoryboardSegue map to an empty base, so they are roots.
    for (const auto& [name, base] : builtIn) contents_.bases[name] = base;
}

// Only the base is replaced; a factory registered earlier under the name stays.
void ClassRegistry::registerClass(const std::string& name, const std::string& base) {
    contents_.bases[name] = base;
}

bool ClassRegistry::isKnown(const std::string& name) const { return contents_.bases.count(name) != 0; }

std::string ClassRegistry::baseOf(const std::string& name) const {
    auto it = contents_.bases.find(name);
    return it == contents_.bases.end() ? std::string{} : it->second;
}

// Button against View walks Button, Control, View and answers true. A name equal to the ancestor
// answers true even if it was never registered; an empty ancestor never matches.
bool ClassRegistry::isSubclass(const std::string& name, const std::string& ancestor) const {
    std::string current = name;
    // The bound guards against a cycle made by mistake.
    for (int depth = 0; depth < 64 && !current.empty(); ++depth) {
        if (current == ancestor) return true;
        auto it = contents_.bases.find(current);
        if (it == contents_.bases.end()) return false;
        current = it->second;
    }
    return false;
}

void ClassRegistry::registerController(const std::string& name, const std::string& base,
                                       ControllerFactory make) {
    contents_.bases[name] = base;
    contents_.controllers[name] = std::move(make);
}

std::shared_ptr<ViewController> ClassRegistry::makeController(const std::string& name) const {
    auto it = contents_.controllers.find(name);
    // A name found with an empty factory also answers nullptr.
    if (it == contents_.controllers.end() || !it->second) return nullptr;
    return it->second();
}

void ClassRegistry::registerSegue(const std::string& name, const std::string& base, SegueFactory make) {
    contents_.bases[name] = base;
    contents_.segues[name] = std::move(make);
}

bool ClassRegistry::hasSegue(const std::string& name) const { return contents_.segues.count(name) != 0; }

std::shared_ptr<StoryboardSegue> ClassRegistry::makeSegue(const std::string& name,
                                                          const std::string& identifier,
                                                          std::shared_ptr<ViewController> source,
                                                          std::shared_ptr<ViewController> destination) const {
    auto it = contents_.segues.find(name);
    if (it == contents_.segues.end() || !it->second) return nullptr;
    return it->second(identifier, std::move(source), std::move(destination));
}

}  // namespace ui
