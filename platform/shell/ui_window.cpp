/*
 * Connects a PhoneWindow to a ui::Window. Each UiInput method forwards one kind of input straight
 * to the window, and closed() calls the optional handler. UiWindow::open builds the phone window,
 * then an input sink whose close handler quits the main run loop, and a painter pair. The
 * painter's test repaints whenever ui::displayGeneration() differs from the generation last drawn.
 */
#include "platform/shell/ui_window.h"

#include "platform/base/run_loop.h"
#include "platform/render/painter.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"

namespace shell {

UiInput::UiInput(std::shared_ptr<ui::Window> window, std::function<void()> onClose)
    : window_(std::move(window)), onClose_(std::move(onClose)) {}

void UiInput::touchDown(double x, double y) { window_->sendTouch(ui::TouchPhase::Began, {x, y}); }
void UiInput::touchMoved(double x, double y) { window_->sendTouch(ui::TouchPhase::Moved, {x, y}); }
void UiInput::touchUp(double x, double y) { window_->sendTouch(ui::TouchPhase::Ended, {x, y}); }

void UiInput::wheel(const ui::WheelTurn& turn) { window_->sendWheel(turn); }

void UiInput::text(const std::string& utf8) { window_->sendText(utf8); }

void UiInput::key(const ui::KeyStroke& key) { window_->sendKey(key); }

void UiInput::closed() {
    // Without a handler, closing does nothing here.
    if (onClose_) onClose_();
}

std::unique_ptr<UiWindow> UiWindow::open(std::shared_ptr<ui::Window> window, const WindowOptions& options,
                                         std::string* error) {
    if (!window) {
        // A null window fails before any phone window is opened.
        if (error) *error = "no window to show";
        return nullptr;
    }
    auto phone = PhoneWindow::open(options, error);
    // `error`, when given, is filled in by PhoneWindow::open itself.
    if (!phone) return nullptr;
    std::unique_ptr<UiWindow> self(new UiWindow());
    self->window_ = std::move(window);
    self->phone_ = std::move(phone);
    self->input_ = std::make_unique<UiInput>(self->window_, [] { platform::RunLoop::main().quit(); });
    self->phone_->setInputSink(self->input_.get());
    // The painter lambdas hold a raw pointer; they are stored in phone_, which this UiWindow owns
    // and which the destructor uninstalls.
    UiWindow* raw = self.get();
    self->phone_->setPainter([raw] { return ui::displayGeneration() != raw->drawn_; },
                             [raw](render::Canvas& canvas) {
                                 // Layout may change frames; what is drawn is the state after it.
                                 raw->window_->layoutIfNeeded();
                                 // The generation is recorded after layout, so changes made by
                                 // layout itself do not trigger another paint straight away.
                                 raw->drawn_ = ui::displayGeneration();
                                 render::paintWindow(*raw->window_, canvas);
                                 // Shown once this returns: what waited for it runs next.
                                 ui::framePainted();
                             });
    self->phone_->install();
    // Paired with setFramePainter(false) in the destructor, which runs before the phone window is
    // uninstalled.
    ui::setFramePainter(true);
    return self;
}

UiWindow::~UiWindow() {
    ui::setFramePainter(false);
    if (phone_) phone_->uninstall();
}

void UiWindow::run() { platform::RunLoop::main().run(); }

}  // namespace shell
