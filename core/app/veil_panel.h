#pragma once
// The grey veil panel: a view that dims what lies under it with grey (101,
// 101, 101) at alpha 0.5 over its whole frame and holds a white box, centred
// across it, with the panel's content. Its buttons act as soon as a finger
// touches them (touch down). The spare panels (update, load failure, no
// messages, not retired) are veil panels; those that only tell something
// carry the notice (VeilNoticeView).
//
// Made with a frame, then set up by the subclass's factory: a view can take
// subviews and hand out weak references to itself only once it is shared.
// UI thread only.

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace shebao {

class VeilPanelView : public ui::View {
public:
    explicit VeilPanelView(ui::Rect frame);
    std::string className() const override { return "VeilPanelView"; }

    // The white box; null until the panel is set up.
    std::shared_ptr<ui::View> box() const { return box_; }

    static ui::Color veilColor() { return ui::Color::rgb(101, 101, 101, 0.5); }
    // The green of the panels' title strips and first buttons.
    static ui::Color panelGreen() { return ui::Color::rgb(85, 199, 38); }

protected:
    // Veils the panel and adds the white box of `size` at `top`, centred
    // across the panel, with corners of `cornerRadius`.
    void setUpVeil(ui::Size size, double top, double cornerRadius);
    // A button of the veil panels on `color` (system font 20, corner radius
    // 10) that calls `action` on this panel on touch down. Not yet added.
    template <typename Panel>
    std::shared_ptr<ui::Button> veilButton(ui::Rect frame, const ui::Color& color, const std::string& title,
                                           void (Panel::*action)());

private:
    std::shared_ptr<ui::Button> makeVeilButton(ui::Rect frame, const ui::Color& color, const std::string& title);

    std::shared_ptr<ui::View> box_;
};

// A veil panel that tells one thing: in a box of 290 x 160 at 180, the title
// " 信息提示:" on green, the message in orange and a light-grey "确 定"
// button. The button (clickbutton) removes the panel, then posts the
// panel's notification (default center, no object).
class VeilNoticeView : public VeilPanelView {
public:
    std::string className() const override { return "VeilNoticeView"; }

    void clickbutton();
    const std::shared_ptr<ui::Button>& button() const { return button_; }

protected:
    VeilNoticeView(ui::Rect frame, std::string notification);
    // Sets the panel up with `message`.
    void setUpNotice(const std::string& message);

private:
    std::string notification_;
    std::shared_ptr<ui::Button> button_;
};

template <typename Panel>
std::shared_ptr<ui::Button> VeilPanelView::veilButton(ui::Rect frame, const ui::Color& color,
                                                      const std::string& title, void (Panel::*action)()) {
    auto button = makeVeilButton(frame, color, title);
    auto weakPanel = this->template weakSelf<Panel>();
    button->addAction(ui::TouchDown, [weakPanel, action](ui::Control&) {
        if (auto panel = weakPanel.lock()) ((*panel).*action)();
    });
    return button;
}

}  // namespace shebao
