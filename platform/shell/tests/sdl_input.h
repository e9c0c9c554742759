#pragma once
// Test helper: a person's keyboard and wheel on a screen test's window, by
// the road the desktop's events take. A phone window on SDL's dummy video
// driver (no display needed) shows the test's ui::Window; each call pushes
// the event SDL would deliver into SDL's queue and lets the phone window
// handle it, so it reaches the screens through the window's own event
// handling (PhoneWindow, UiInput, Window::sendKey / sendWheel / sendText).
//
// The phone window is not made the run loop's event source: the test's
// manual clock and run loop stay as they are.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/shell/phone_window.h"
#include "platform/shell/ui_window.h"
#include "platform/ui/window.h"

namespace shell::testing {

class SdlInput {
public:
    // The window at scale 1, so that window points are SDL's pixels.
    explicit SdlInput(std::shared_ptr<ui::Window> window) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ui::Rect b = window->bounds();
        phone_ = PhoneWindow::open({"test", b.width(), b.height(), 1}, &error_);
        if (!phone_) return;
        input_ = std::make_unique<UiInput>(std::move(window));
        phone_->setInputSink(input_.get());
        // The window's own first events (shown, exposed) are handled now.
        phone_->pumpEvents();
    }
    ~SdlInput() {
        if (phone_) phone_->setInputSink(nullptr);
    }

    bool ready() const { return phone_ != nullptr; }
    const std::string& error() const { return error_; }

    // `notches` turns of the wheel over a window point (positive: towards
    // the user, down the content), one event a notch as a mouse wheel gives
    // them, each handled before the next.
    void wheel(ui::Point at, int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = phone_->id();
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            e.wheel.y = notches > 0 ? -1 : 1;  // SDL: positive away from the user
            e.wheel.preciseY = static_cast<float>(e.wheel.y);
            e.wheel.mouseX = static_cast<Sint32>(std::lround(at.x));
            e.wheel.mouseY = static_cast<Sint32>(std::lround(at.y));
            push(e);
        }
    }

    // A key pressed, with the text input event that follows a printable
    // key (as SDL gives both) when `text` is given.
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, const char* text = nullptr) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.windowID = phone_->id();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
        if (text) this->text(text);
    }

    void text(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = phone_->id();
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        push(e);
    }

private:
    void push(SDL_Event& e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        phone_->pumpEvents();
    }

    std::string error_;
    std::unique_ptr<PhoneWindow> phone_;
    std::unique_ptr<UiInput> input_;
};

}  // namespace shell::testing
