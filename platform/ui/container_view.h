#pragma once
// The root view of a container screen (navigation, tab bar, slide menu): a
// plain view that calls its owner back whenever it lays out its subviews,
// so that the owner can place its bars and the shown screen to the new
// size. The callback runs on the UI thread, from layoutIfNeeded().

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/view.h"

namespace ui {

class ContainerView : public View {
public:
    ContainerView(Rect frame, std::function<void()> onLayout) : View(frame), onLayout_(std::move(onLayout)) {}
    std::string className() const override { return "View"; }
    void layoutSubviews() override {
        if (onLayout_) onLayout_();
    }

private:
    std::function<void()> onLayout_;
};

}  // namespace ui
