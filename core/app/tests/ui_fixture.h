#pragma once
// A key window of the main screen's size on the manual clock, and taps as a
// finger would give them (hit-tested at the centre of a view).

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/ui_test_clock.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao::testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::setMainSize({375, 667});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        clock.idle();
    }

    // Touch down and up at the centre of `view`; answers the view hit.
    std::shared_ptr<ui::View> tap(const std::shared_ptr<ui::View>& view) {
        ui::Point at = view->frameInWindow().center();
        auto hit = window->sendTouch(ui::TouchPhase::Began, at);
        window->sendTouch(ui::TouchPhase::Ended, at);
        return hit;
    }
    std::shared_ptr<ui::View> tapAt(ui::Point at) {
        auto hit = window->sendTouch(ui::TouchPhase::Began, at);
        window->sendTouch(ui::TouchPhase::Ended, at);
        return hit;
    }
    std::shared_ptr<ui::View> touchDown(const std::shared_ptr<ui::View>& view) {
        return window->sendTouch(ui::TouchPhase::Began, view->frameInWindow().center());
    }

    platform::UiTestClock clock;
    std::shared_ptr<ui::Window> window;
};

}  // namespace shebao::testing
