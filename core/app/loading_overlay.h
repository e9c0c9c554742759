#pragma once
// The loading overlay that the request road puts over the current screen: a
// clear layer (class `loading`) holding a white 220 x 100 panel with an
// orange activity indicator and the text "亲、稍等片刻哟...". UI thread only
// (checked builds stop a call of activity(), show() or fadeIn() from another
// thread).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace ui {
class Control;
}

namespace shebao {

// The overlay's clear layer. Nothing of its own: its class marks it.
class LoadingLayer : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "loading"; }
};

// The overlay's panel: white, rounded, with a green title bar.
class UiPopoverLoadingView : public ui::View {
public:
    explicit UiPopoverLoadingView(ui::Rect frame);
    std::string className() const override { return "UiPopoverLoadingView"; }

    const std::shared_ptr<ui::Label>& titleView() const { return _titleView; }
    // Puts the panel, centred, over a white screen-sized control in the key
    // window and fades it in (not used by the overlay itself).
    void show();
    // From alpha 0 at scale 1.3 to alpha 1 at scale 1 in 0.35 s.
    void fadeIn();

private:
    std::shared_ptr<ui::Label> _titleView;
    std::shared_ptr<ui::Control> _overlayView;
};

// Builds the overlay in `view` with a layer `layerHeight` high and answers the
// layer (the view extension `activity`).
std::shared_ptr<LoadingLayer> activity(const std::shared_ptr<ui::View>& view, double layerHeight);

// The names of the 14 waiting images "wait_1001" ... "wait_10014".
std::vector<std::string> imagesForAnimating();

inline constexpr const char* kLoadingText = "亲、稍等片刻哟...";

}  // namespace shebao
