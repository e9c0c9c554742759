/*
 * Reads a storyboard's JSON into plain scene and segue records, then builds view controllers and
 * segues from them on demand. named finds the file under resourcesDirectory, fromFile reads it,
 * and fromJson parses it leniently, skipping entries that are not objects or have no id.
 * instantiate makes a scene's controller through ClassRegistry, falling back to the three platform
 * classes. It then recurses into a navigation root or into the tab scenes, tracking the enclosing
 * scenes and a shared budget. makeSegue matches a segue by identifier and by the source
 * controller's scene, makes a new destination, and wraps both in a push, modal or registered
 * custom segue.
 */
#include "platform/ui/storyboard.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation.h"
#include "platform/ui/tab_bar.h"

#ifndef SHEBAO_DEFAULT_RESOURCES
// Used only when neither the setting nor the environment variable names a directory; a definition
// given at build time replaces it.
#define SHEBAO_DEFAULT_RESOURCES "resources"
#endif

namespace ui {
namespace {

// A missing key and a non-string value both read as an empty string, which later steps treat as
// absent.
std::string text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

std::string resourcesDirectory() {
    // Lookup order: the setting, then a non-empty environment variable, then the built-in default.
    std::string dir = platform::settings().string("resources.path");
    if (dir.empty()) {
        if (const char* env = std::getenv("SHEBAO_RESOURCES"); env && *env) dir = env;
    }
    if (dir.empty()) dir = SHEBAO_DEFAULT_RESOURCES;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are stripped, except a lone "/", so callers can append "/storyboards/"
    // directly.
    return dir;
}

StoryboardSegue::StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                                 std::shared_ptr<ViewController> destination)
    : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)) {}

void PushSegue::perform() {
    auto source = sourceViewController();
    auto destination = destinationViewController();
    if (!source || !destination) return;
    // The source may itself be a navigation controller; otherwise the one enclosing it is used.
    auto nav = std::dynamic_pointer_cast<NavigationController>(source);
    if (!nav) nav = source->navigationController();
    if (nav) {
        nav->pushViewController(destination, true);
    } else {
        // With no navigation stack the push falls back to a modal presentation, so the destination
        // is still shown.
        platform::log("push segue " + identifier() + " without a navigation stack; presenting instead");
        source->presentViewController(destination, true);
    }
}

void ModalSegue::perform() {
    auto source = sourceViewController();
    auto destination = destinationViewController();
    if (source && destination) source->presentViewController(destination, true);
}

std::shared_ptr<Storyboard> Storyboard::named(const std::string& name) {
    // Empty names and names containing a slash are refused, so the lookup stays a single file
    // inside storyboards/.
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    return fromFile(resourcesDirectory() + "/storyboards/" + name + ".json", name);
}

std::shared_ptr<Storyboard> Storyboard::fromFile(const std::string& path, const std::string& name) {
    auto source = platform::readWholeFile(path);
    // An unreadable file answers nullptr with no log; only text that fails to parse is logged.
    if (!source) return nullptr;
    auto board = fromJson(*source, name);
    if (!board) platform::log("storyboard " + name + " cannot be read: " + path);
    return board;
}

std::shared_ptr<Storyboard> Storyboard::fromJson(const std::string& source, const std::string& name) {
    // Parsing runs without exceptions: invalid text yields a discarded value, which is checked
    // next.
    auto json = nlohmann::json::parse(source, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return nullptr;
    auto board = std::shared_ptr<Storyboard>(new Storyboard());
    board->name_ = name;
    board->initial_ = text(json, "initial");
    if (auto it = json.find("scenes"); it != json.end() && it->is_array()) {
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            Scene scene;
            scene.id = text(s, "id");
            scene.cls = text(s, "class");
            scene.kind = text(s, "kind");
            scene.title = text(s, "title");
            scene.root = text(s, "root");
            // A missing kind becomes "plain", which instantiate handles like any kind other than
            // navigation or tabbar.
            if (scene.kind.empty()) scene.kind = "plain";
            if (auto tabs = s.find("tabs"); tabs != s.end() && tabs->is_array()) {
                for (const auto& t : *tabs) {
                    if (!t.is_object()) continue;
                    // Fields are taken in the order scene, title, image, selectedImage; missing
                    // keys stay empty.
                    scene.tabs.push_back({text(t, "scene"), text(t, "title"), text(t, "image"), text(t, "selectedImage")});
                }
            }
            // Scenes with no id are dropped. Duplicate ids are kept, but scene() only ever finds
            // the first.
            if (!scene.id.empty()) board->scenes_.push_back(std::move(scene));
        }
    }
    if (auto it = json.find("segues"); it != json.end() && it->is_array()) {
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            Segue segue{text(s, "id"), text(s, "source"), text(s, "destination"), text(s, "kind"), text(s, "class")};
            // A segue with no kind is a push.
            if (segue.kind.empty()) segue.kind = "push";
            if (!segue.id.empty()) board->segues_.push_back(std::move(segue));
        }
    }
    return board;
}

const Storyboard::Scene* Storyboard::scene(const std::string& id) const {
    for (const auto& s : scenes_) {
        // Linear search, so the first scene with a matching id wins.
        if (s.id == id) return &s;
    }
    return nullptr;
}

bool Storyboard::hasScene(const std::string& identifier) const { return scene(identifier) != nullptr; }

std::vector<std::string> Storyboard::sceneIdentifiers() const {
    std::vector<std::string> out;
    for (const auto& s : scenes_) out.push_back(s.id);
    return out;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    // A storyboard with no "initial" key has no initial controller.
    if (initial_.empty()) return nullptr;
    return instantiateViewControllerWithIdentifier(initial_);
}

namespace {

// The controllers one scene may make with all it holds (a tab bar of
// navigations with their roots needs a handful).
constexpr int kControllersPerScene = 256;

}  // namespace

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    std::vector<std::string> path;
    // Each top-level call starts a fresh budget, and every nested scene it makes draws on that
    // same count.
    int budget = kControllersPerScene;
    return instantiate(identifier, path, budget);
}

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& id, std::vector<std::string>& path,
                                                        int& budget) {
    const Scene* s = scene(id);
    if (!s) return nullptr;
    // A scene already on the path is a cycle; for example, navigation A with root A is refused on
    // its second visit. An empty budget stops nesting that is too deep or too wide.
    if (std::find(path.begin(), path.end(), id) != path.end() || budget <= 0) {
        platform::log("storyboard " + name_ + ": scene " + id +
                      (budget <= 0 ? " is beyond the scenes one scene may hold" : " holds itself"));
        return nullptr;
    }
    // Every controller made spends one unit, nested ones included.
    --budget;
    std::string cls = s->cls;
    // Without an explicit class, the kind chooses it: navigation, tabbar, or a plain
    // ViewController.
    if (cls.empty()) cls = s->kind == "navigation" ? "NavigationController"
                           : s->kind == "tabbar"   ? "TabBarController"
                                                   : "ViewController";
    auto& registry = ClassRegistry::shared();
    // A registered class comes first; the built-in classes are made only when the registry returns
    // nothing for their names.
    std::shared_ptr<ViewController> vc = registry.makeController(cls);
    if (!vc) {
        if (cls == "ViewController") vc = std::make_shared<ViewController>();
        else if (cls == "NavigationController") vc = std::make_shared<NavigationController>();
        else if (cls == "TabBarController") vc = std::make_shared<TabBarController>();
    }
    if (!vc) {
        platform::log("storyboard " + name_ + ": scene " + id + " names the unknown class " + cls);
        return nullptr;
    }
    // Each controller records this storyboard and its scene id, which makeSegue later compares
    // with a segue's source.
    vc->setStoryboard(shared_from_this(), id);
    if (!s->title.empty()) vc->setTitle(s->title);
    if (s->kind == "navigation") {
        auto nav = std::dynamic_pointer_cast<NavigationController>(vc);
        // A navigation scene whose class is not a NavigationController yields nullptr.
        if (!nav) return nullptr;
        if (!s->root.empty()) {
            // The id is pushed only while its root is made, so the root's own scenes see this
            // scene as an ancestor while sibling scenes do not.
            path.push_back(id);
            auto root = instantiate(s->root, path, budget);
            path.pop_back();
            // If the root cannot be made, the navigation controller is still returned, with an
            // empty stack.
            if (root) nav->setViewControllers({root}, false);
        }
    } else if (s->kind == "tabbar") {
        auto tabs = std::dynamic_pointer_cast<TabBarController>(vc);
        if (!tabs) return nullptr;
        std::vector<std::shared_ptr<ViewController>> list;
        path.push_back(id);
        for (const auto& t : s->tabs) {
            auto child = instantiate(t.scene, path, budget);
            // A tab whose scene cannot be made is skipped, so the later tabs move up one place.
            if (!child) continue;
            // Storyboard values override the child's own item only where they are non-empty.
            auto item = child->tabBarItem();
            if (!t.title.empty()) item->setTitle(t.title);
            if (!t.image.empty()) item->setImage(Image::named(t.image));
            if (!t.selectedImage.empty()) item->setSelectedImage(Image::named(t.selectedImage));
            list.push_back(child);
        }
        path.pop_back();
        tabs->setViewControllers(list);
    }
    return vc;
}

std::shared_ptr<StoryboardSegue> Storyboard::makeSegue(const std::string& identifier,
                                                       const std::shared_ptr<ViewController>& source) {
    if (!source) return nullptr;
    const Segue* found = nullptr;
    for (const auto& s : segues_) {
        // Both the id and the source scene must match, so the same segue id leaving another scene
        // is not used.
        if (s.id == identifier && s.source == source->storyboardIdentifier()) {
            found = &s;
            break;
        }
    }
    if (!found) {
        platform::log("no segue " + identifier + " from scene " + source->storyboardIdentifier());
        return nullptr;
    }
    // The destination is always a newly made controller, built from its scene.
    auto destination = instantiateViewControllerWithIdentifier(found->destination);
    if (!destination) return nullptr;
    // Any kind other than "modal" or "custom", including "push" and unknown words, falls through
    // to a PushSegue.
    if (found->kind == "modal") return std::make_shared<ModalSegue>(identifier, source, destination);
    if (found->kind == "custom") {
        auto segue = ClassRegistry::shared().makeSegue(found->cls, identifier, source, destination);
        if (!segue) platform::log("segue " + identifier + ": class " + found->cls + " made nothing");
        return segue;
    }
    return std::make_shared<PushSegue>(identifier, source, destination);
}

}  // namespace ui
