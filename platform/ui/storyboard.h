#pragma once
// Storyboards as data: resources/storyboards/<Name>.json lists the scenes
// (identifier, class, kind) and the segues between them:
//
//   {
//     "initial": "Loginnavigation",
//     "scenes": [
//       {"id": "Loginnavigation", "kind": "navigation", "root": "Loginview"},
//       {"id": "Loginview", "class": "loginViewController", "title": "登录"},
//       {"id": "MyTabbarview", "kind": "tabbar",
//        "tabs": [{"scene": "FirstNav", "title": "首页", "image": "a.png", "selectedImage": "a_h.png"}]}
//     ],
//     "segues": [
//       {"id": "LoginToHomePage", "source": "Loginview", "destination": "MyTabbarview", "kind": "modal"},
//       {"id": "regitemtonext", "source": "RegStep1", "destination": "RegStep2", "kind": "custom",
//        "class": "KWZPushSegue"}
//     ]
//   }
//
// "kind" of a scene is "plain" (default), "navigation" (with "root") or
// "tabbar" (with "tabs"); "class" defaults to the kind's platform class.
// Classes are made through ClassRegistry. A segue's kind is "push" (onto
// the source's navigation stack), "modal" (presented) or "custom" (a segue
// class registered by name). Unknown storyboards and scenes answer nullptr.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace ui {

class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination);
    virtual ~StoryboardSegue() = default;
    virtual std::string className() const { return "StoryboardSegue"; }

    const std::string& identifier() const { return identifier_; }
    std::shared_ptr<ViewController> sourceViewController() const { return source_; }
    std::shared_ptr<ViewController> destinationViewController() const { return destination_; }
    // Moves from the source to the destination; the base class does nothing.
    virtual void perform() {}

protected:
    // Segue classes may aim at another screen (one already in the stack).
    void setDestinationViewController(std::shared_ptr<ViewController> destination) {
        destination_ = std::move(destination);
    }

private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
};

// Pushes the destination onto the source's navigation stack, animated.
class PushSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    std::string className() const override { return "PushSegue"; }
    void perform() override;
};

// Presents the destination over the source, animated.
class ModalSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    std::string className() const override { return "ModalSegue"; }
    void perform() override;
};

class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    // The storyboard file <resources>/storyboards/<name>.json; nullptr when
    // there is none or it cannot be read.
    static std::shared_ptr<Storyboard> named(const std::string& name);
    static std::shared_ptr<Storyboard> fromFile(const std::string& path, const std::string& name);
    // nullptr for malformed text.
    static std::shared_ptr<Storyboard> fromJson(const std::string& text, const std::string& name);

    const std::string& name() const { return name_; }
    bool hasScene(const std::string& identifier) const;
    std::vector<std::string> sceneIdentifiers() const;

    std::shared_ptr<ViewController> instantiateInitialViewController();
    // A new controller for the scene; nullptr for an unknown scene or class.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);

    // The segue `identifier` leaving `source`'s scene with a new destination;
    // nullptr when there is none or it could not be made.
    std::shared_ptr<StoryboardSegue> makeSegue(const std::string& identifier,
                                               const std::shared_ptr<ViewController>& source);

private:
    struct Tab {
        std::string scene, title, image, selectedImage;
    };
    struct Scene {
        std::string id, cls, kind, title, root;
        std::vector<Tab> tabs;
    };
    struct Segue {
        std::string id, source, destination, kind, cls;
    };
    const Scene* scene(const std::string& id) const;
    // Makes the scene `id` and the scenes it holds. `path` names the scenes
    // being made around it (a scene never holds itself); `budget` counts the
    // controllers one call may still make, so no storyboard makes endlessly many.
    std::shared_ptr<ViewController> instantiate(const std::string& id, std::vector<std::string>& path, int& budget);

    std::string name_;
    std::string initial_;
    std::vector<Scene> scenes_;
    std::vector<Segue> segues_;
};

// The resources folder: the setting "resources.path", else the environment
// variable SHEBAO_RESOURCES, else the source tree's resources/.
std::string resourcesDirectory();

}  // namespace ui
