#pragma once
// The kit's storyboard segue classes, named by the storyboards:
//
//   KWZFSegue          common base; moves nothing of its own
//   KWZPushSegue       pushes the destination onto the source's navigation
//                      stack, animated
//   KWZFPOPSegue       pops back to the topmost screen in the source's stack
//                      that is of the destination's class (a subclass
//                      counts); with none there it pushes the destination
//   KWZPushStoryBoard  pushes a screen of the storyboard that the segue's
//                      identifier names: its scene named by the destination's
//                      class, else its initial scene; with neither (or no
//                      such storyboard) the segue is not made
//
// registerKitSegues() makes the classes known by name to the class registry;
// it runs by itself when this library is linked and used, and may be called
// again safely.

#include <memory>
#include <string>

#include "platform/ui/storyboard.h"

namespace shebao {

class KWZFSegue : public ui::StoryboardSegue {
public:
    using ui::StoryboardSegue::StoryboardSegue;
    std::string className() const override { return "KWZFSegue"; }
};

class KWZPushSegue : public KWZFSegue {
public:
    using KWZFSegue::KWZFSegue;
    std::string className() const override { return "KWZPushSegue"; }
    void perform() override;
    // The move is animated.
    virtual bool popCellNeedAdmin() const { return true; }
};

class KWZFPOPSegue : public KWZFSegue {
public:
    // Use initWithIdentifier, which looks for the screen to go back to.
    using KWZFSegue::KWZFSegue;
    std::string className() const override { return "KWZFPOPSegue"; }
    static std::shared_ptr<KWZFPOPSegue> initWithIdentifier(const std::string& identifier,
                                                            std::shared_ptr<ui::ViewController> source,
                                                            std::shared_ptr<ui::ViewController> destination);
    void perform() override;
    bool popCellNeedAdmin() const { return true; }
};

class KWZPushStoryBoard : public KWZPushSegue {
public:
    using KWZPushSegue::KWZPushSegue;
    std::string className() const override { return "KWZPushStoryBoard"; }
    // Null when the storyboard named `identifier` gives no scene.
    static std::shared_ptr<KWZPushStoryBoard> initWithIdentifier(const std::string& identifier,
                                                                 std::shared_ptr<ui::ViewController> source,
                                                                 std::shared_ptr<ui::ViewController> destination);
};

void registerKitSegues();

}  // namespace shebao
