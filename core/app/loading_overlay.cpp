/*
 * Builds the loading overlay. activity() makes a clear layer of the given height, puts a 220 x 100
 * panel at y 220, centred on the view's width, with a title bar, an orange spinner and the loading
 * text, and attaches the layer to the view. UiPopoverLoadingView styles the panel; its show() can
 * also put a panel alone in the key window over a white screen-sized control.
 */
#include "core/app/loading_overlay.h"

#include <cmath>

#include "platform/base/ui_thread.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao {

namespace {
const ui::Color kGreen = ui::Color::rgb(65, 163, 25);
const ui::Color kOrange = ui::Color::rgb(255, 128, 64);
}  // namespace

UiPopoverLoadingView::UiPopoverLoadingView(ui::Rect frame) : ui::View(frame) {
    setBorderColor(ui::Color::gray());
    setBorderWidth(0.5);
    setBackgroundColor(ui::Color::white());
    setCornerRadius(10);
    setClipsToBounds(true);

    // The title bar spans the panel's full width, 32 points high, above the spinner and text at y
    // 55.
    _titleView = ui::make<ui::Label>(ui::Rect{0, 0, frame.width(), 32});
    _titleView->setFont(ui::Font::system(17));
    _titleView->setBackgroundColor(kGreen);
    _titleView->setTextAlignment(ui::TextAlignment::Center);
    _titleView->setTextColor(ui::Color::white());
    _titleView->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    // Added in show(): a view may not add subviews before it is shared.
    _overlayView = ui::make<ui::Control>(ui::Screen::mainBounds());
    _overlayView->setBackgroundColor(ui::Color::white());
}

void UiPopoverLoadingView::show() {
    platform::assertUiThread("shebao::UiPopoverLoadingView::show");
    auto window = ui::Window::keyWindow();
    if (!window) return;
    // Adds the title only when it is not already this panel's child, as after activity() or an
    // earlier show().
    if (_titleView->superview().get() != this) addSubview(_titleView);
    window->addSubview(_overlayView);
    // Added after the white control so the panel lies above it, then centred in the window.
    window->addSubview(shared_from_this());
    setCenter(window->bounds().center());
    fadeIn();
}

void UiPopoverLoadingView::fadeIn() {
    platform::assertUiThread("shebao::UiPopoverLoadingView::fadeIn");
    setTransform(ui::Transform::scale(1.3));
    setAlpha(0);
    ui::animate(0.35, [this] {
        setAlpha(1);
        setTransform(ui::Transform::identity());
    });
}

std::shared_ptr<LoadingLayer> activity(const std::shared_ptr<ui::View>& view, double layerHeight) {
    platform::assertUiThread("shebao::activity");
    auto layer = ui::make<LoadingLayer>(ui::Rect{0, 0, 320, layerHeight});
    layer->setBackgroundColor(ui::Color::clear());

    auto indicator = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray,
                                                      ui::Rect{20, 55, 15, 15});
    indicator->setColor(kOrange);
    indicator->startAnimating();

    auto label = ui::make<ui::Label>(ui::Rect{40, 55, 120, 15});
    label->setText(kLoadingText);
    label->setTextColor(kOrange);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(15));

    // A 375-point view gives panelX 187 - 110 = 77, so the panel spans 77..297; a 414-point view
    // gives 97.
    double screenWidth = std::trunc(view ? view->frame().width() : 0);
    double panelX = std::trunc(screenWidth / 2) - 110;
    auto panel = ui::make<UiPopoverLoadingView>(ui::Rect{panelX, 220, 220, 100});
    panel->addSubview(panel->titleView());

    layer->addSubview(panel);
    panel->addSubview(label);
    // With a null view the layer is built but attached nowhere, and panelX is -110.
    if (view) view->addSubview(layer);
    panel->addSubview(indicator);
    return layer;
}

std::vector<std::string> imagesForAnimating() {
    std::vector<std::string> names;
    // The counter is appended, not padded: 10 gives "wait_10010".
    for (int i = 1; i <= 14; ++i) names.push_back("wait_100" + std::to_string(i));
    return names;
}

}  // namespace shebao
