#include "platform/shell/ui_window.h"

#include <vector>

#include "platform/base/run_loop.h"
#include "platform/render/painter.h"
#include "platform/ui/display.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace shell {
namespace {

ui::TextInput* textInput() {
    auto responder = ui::firstResponder();
    return responder ? dynamic_cast<ui::TextInput*>(responder.get()) : nullptr;
}

void collectFocusable(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::View>>& out) {
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled()) return;
    if (view->canBecomeFirstResponder() && dynamic_cast<ui::TextField*>(view.get())) out.push_back(view);
    for (const auto& sub : view->subviews()) collectFocusable(sub, out);
}

}  // namespace

UiInput::UiInput(std::shared_ptr<ui::Window> window, std::function<void()> onClose)
    : window_(std::move(window)), onClose_(std::move(onClose)) {}

void UiInput::touchDown(double x, double y) { window_->sendTouch(ui::TouchPhase::Began, {x, y}); }
void UiInput::touchMoved(double x, double y) { window_->sendTouch(ui::TouchPhase::Moved, {x, y}); }
void UiInput::touchUp(double x, double y) { window_->sendTouch(ui::TouchPhase::Ended, {x, y}); }

void UiInput::wheel(double x, double y, double dx, double dy) { window_->sendWheel({x, y}, {dx, dy}); }

void UiInput::text(const std::string& utf8) {
    if (auto* input = textInput()) input->insertText(utf8);
}

void UiInput::key(Key key) {
    switch (key) {
    case Key::Backspace:
        if (auto* input = textInput()) input->deleteBackward();
        break;
    case Key::Return:
        if (auto* input = textInput()) input->returnKey();
        break;
    case Key::Tab: {
        // Tab moves to the next text field on screen, in tree order.
        std::vector<std::shared_ptr<ui::View>> fields;
        collectFocusable(window_, fields);
        if (fields.empty()) break;
        auto current = ui::firstResponder();
        size_t next = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i] == current) next = (i + 1) % fields.size();
        }
        fields[next]->becomeFirstResponder();
        break;
    }
    case Key::Escape:
        window_->endEditing(false);
        break;
    }
}

void UiInput::closed() {
    if (onClose_) onClose_();
}

std::unique_ptr<UiWindow> UiWindow::open(std::shared_ptr<ui::Window> window, const WindowOptions& options,
                                         std::string* error) {
    if (!window) {
        if (error) *error = "no window to show";
        return nullptr;
    }
    auto phone = PhoneWindow::open(options, error);
    if (!phone) return nullptr;
    std::unique_ptr<UiWindow> self(new UiWindow());
    self->window_ = std::move(window);
    self->phone_ = std::move(phone);
    self->input_ = std::make_unique<UiInput>(self->window_, [] { platform::RunLoop::main().quit(); });
    self->phone_->setInputSink(self->input_.get());
    UiWindow* raw = self.get();
    self->phone_->setPainter([raw] { return ui::displayGeneration() != raw->drawn_; },
                             [raw](render::Canvas& canvas) {
                                 // Layout may change frames; what is drawn is the state after it.
                                 raw->window_->layoutIfNeeded();
                                 raw->drawn_ = ui::displayGeneration();
                                 render::paintWindow(*raw->window_, canvas);
                                 // Shown once this returns: what waited for it runs next.
                                 ui::framePainted();
                             });
    self->phone_->install();
    ui::setFramePainter(true);
    return self;
}

UiWindow::~UiWindow() {
    ui::setFramePainter(false);
    if (phone_) phone_->uninstall();
}

void UiWindow::run() { platform::RunLoop::main().run(); }

}  // namespace shell
