/*
 * Makes the kit's segue classes known to the class registry by name, each with a factory, and
 * implements how they move screens. All of them work on the source's navigation stack, found by
 * stackOf. The factories of the pop segue and the storyboard segue replace the destination before
 * the segue exists, with an instance already in the stack or with a new scene, and perform then
 * acts on that replaced destination.
 */
#include "core/kit/segues.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation.h"

namespace shebao {

namespace {

// The source itself when it is a navigation controller, else the stack it sits in; null for no
// source.
std::shared_ptr<ui::NavigationController> stackOf(const std::shared_ptr<ui::ViewController>& source) {
    if (!source) return nullptr;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(source)) return nav;
    return source->navigationController();
}

// Registers the classes during this file's static initialisation, without a call from anywhere
// else.
const bool registeredAtStart = (registerKitSegues(), true);

}  // namespace

void registerKitSegues() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerSegue("KWZFSegue", "StoryboardSegue",
                           [](const std::string& id, auto source, auto destination) {
                               return std::make_shared<KWZFSegue>(id, std::move(source), std::move(destination));
                           });
    registry.registerSegue("KWZPushSegue", "KWZFSegue", [](const std::string& id, auto source, auto destination) {
        return std::make_shared<KWZPushSegue>(id, std::move(source), std::move(destination));
    });
    registry.registerSegue("KWZFPOPSegue", "KWZFSegue", [](const std::string& id, auto source, auto destination) {
        return KWZFPOPSegue::initWithIdentifier(id, std::move(source), std::move(destination));
    });
    // This factory can give null, when the named storyboard yields no scene.
    registry.registerSegue("KWZPushStoryBoard", "KWZPushSegue",
                           [](const std::string& id, auto source, auto destination)
                               -> std::shared_ptr<ui::StoryboardSegue> {
                               return KWZPushStoryBoard::initWithIdentifier(id, std::move(source),
                                                                            std::move(destination));
                           });
}

void KWZPushSegue::perform() {
    (void)registeredAtStart;
    auto destination = destinationViewController();
    auto nav = stackOf(sourceViewController());
    if (!nav || !destination) {
        platform::log("segue " + identifier() + ": no navigation stack to push onto");
        return;
    }
    // popCellNeedAdmin is virtual here, so a subclass can turn the animation off.
    nav->pushViewController(destination, popCellNeedAdmin());
}

std::shared_ptr<KWZFPOPSegue> KWZFPOPSegue::initWithIdentifier(const std::string& identifier,
                                                               std::shared_ptr<ui::ViewController> source,
                                                               std::shared_ptr<ui::ViewController> destination) {
    auto segue = std::make_shared<KWZFPOPSegue>(identifier, source, destination);
    // Without a destination the segue keeps none, and perform only logs.
    if (!destination) return segue;
    const std::string wanted = destination->className();
    if (auto nav = stackOf(source)) {
        const auto& stack = nav->viewControllers();
        // Searched from the top down, so the match nearest the top wins: in A, B, A2, with A2 a
        // subclass of A and a destination of class A, A2 is taken.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->isKindOfClass(wanted)) {
                segue->setDestinationViewController(*it);
                break;
            }
        }
    }
    return segue;
}

void KWZFPOPSegue::perform() {
    auto destination = destinationViewController();
    auto nav = stackOf(sourceViewController());
    if (!nav || !destination) {
        platform::log("segue " + identifier() + ": no navigation stack to move in");
        return;
    }
    const auto& stack = nav->viewControllers();
    // Compared by pointer, so it pops only to the instance found at creation while it is still in
    // the stack; a destination that was not found there is pushed.
    if (std::find(stack.begin(), stack.end(), destination) != stack.end())
        nav->popToViewController(destination, popCellNeedAdmin());
    else
        nav->pushViewController(destination, popCellNeedAdmin());
}

std::shared_ptr<KWZPushStoryBoard> KWZPushStoryBoard::initWithIdentifier(
    const std::string& identifier, std::shared_ptr<ui::ViewController> source,
    std::shared_ptr<ui::ViewController> destination) {
    // The segue's identifier doubles as the storyboard's name.
    auto storyboard = ui::Storyboard::named(identifier);
    if (!storyboard) {
        platform::log("segue " + identifier + ": no storyboard of that name");
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> scene;
    // The destination only supplies a scene identifier, its class name; the scene made from the
    // storyboard is what gets pushed.
    if (destination) scene = storyboard->instantiateViewControllerWithIdentifier(destination->className());
    if (!scene) scene = storyboard->instantiateInitialViewController();
    if (!scene) {
        platform::log("segue " + identifier + ": the storyboard has no scene to push");
        return nullptr;
    }
    return std::make_shared<KWZPushStoryBoard>(identifier, std::move(source), std::move(scene));
}

}  // namespace shebao
