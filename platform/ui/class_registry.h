#pragma once
// Classes known by name: each class's base class name, so code can ask "is
// this of class X or a subclass" by name, and factories that make view
// controllers and segues by class name (scenes and segues name their class).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ui {

class ViewController;
class StoryboardSegue;

class ClassRegistry {
public:
    using ControllerFactory = std::function<std::shared_ptr<ViewController>()>;
    using SegueFactory = std::function<std::shared_ptr<StoryboardSegue>(
        const std::string& identifier, std::shared_ptr<ViewController> source,
        std::shared_ptr<ViewController> destination)>;

    static ClassRegistry& shared();

    // Records `name` with its base class (empty: a root class). Registering
    // again replaces the base.
    void registerClass(const std::string& name, const std::string& base);
    bool isKnown(const std::string& name) const;
    std::string baseOf(const std::string& name) const;
    // True when `name` is `ancestor` or derives from it, following the bases.
    bool isSubclass(const std::string& name, const std::string& ancestor) const;

    // A view controller class that a storyboard scene can name.
    void registerController(const std::string& name, const std::string& base, ControllerFactory make);
    // nullptr for a class without factory.
    std::shared_ptr<ViewController> makeController(const std::string& name) const;

    // A segue class. The factory may answer nullptr: the segue is then not made.
    void registerSegue(const std::string& name, const std::string& base, SegueFactory make);
    bool hasSegue(const std::string& name) const;
    std::shared_ptr<StoryboardSegue> makeSegue(const std::string& name, const std::string& identifier,
                                               std::shared_ptr<ViewController> source,
                                               std::shared_ptr<ViewController> destination) const;

    // What is registered, as a whole: a test that registers classes for its
    // own case takes the contents first and puts them back at its end, so
    // that a later case of the same process finds the registry as it was.
    struct Contents {
        std::map<std::string, std::string> bases;
        std::map<std::string, ControllerFactory> controllers;
        std::map<std::string, SegueFactory> segues;
    };
    Contents contents() const { return contents_; }
    void restore(Contents contents) { contents_ = std::move(contents); }

private:
    ClassRegistry();
    Contents contents_;
};

// Registers a view controller class with a default-constructing factory:
//   static const bool registered = ui::registerControllerClass<LoginScreen>("LoginScreen", "BaseViewController");
template <typename T>
bool registerControllerClass(const std::string& name, const std::string& base) {
    ClassRegistry::shared().registerController(name, base, [] { return std::make_shared<T>(); });
    return true;
}

}  // namespace ui
