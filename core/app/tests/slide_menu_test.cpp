#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/slide_menu_controller.h"
#include "platform/base/log.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/control.h"
#include "platform/ui/window.h"

namespace shebao {
namespace {

// A menu screen that counts its appearance calls.
class Menu : public ui::ViewController {
public:
    int willAppear = 0;
    void viewWillAppear(bool) override { ++willAppear; }
};

class Teller : public SlideMenuControllerDelegate {
public:
    std::vector<std::shared_ptr<ui::ViewController>> told;
    bool answers = true;
    bool respondsToWillShowViewController() const override { return answers; }
    void menuController_willShowViewController(SlideMenuController&,
                                               const std::shared_ptr<ui::ViewController>& menu) override {
        told.push_back(menu);
    }
};

class SlideMenu : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>(ui::Rect{0, 0, 320, 480});
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::shared_ptr<Menu> left = std::make_shared<Menu>();
    std::shared_ptr<Menu> right = std::make_shared<Menu>();
    std::shared_ptr<SlideMenuController> menu = SlideMenuController::initWithRootViewController(root);
    ui::Driver driver{window};
    int rootButtonTaps = 0;

    void SetUp() override {
        window->makeKeyAndVisible();
        auto button = ui::make<ui::Button>(ui::Rect{100, 200, 120, 44});
        button->setTitle("按钮");
        button->addAction(ui::TouchUpInside, [this](ui::Control&) { ++rootButtonTaps; });
        root->view()->addSubview(button);
        menu->setLeftViewController(left);
        menu->setRightViewController(right);
        window->setRootViewController(menu);
    }

    double rootX() const { return root->view()->frame().x(); }
    bool inContainer(const std::shared_ptr<ui::ViewController>& c) const {
        return c->isViewLoaded() && c->view()->superview() == menu->view();
    }
    // A finger at `from` moving by (dx, 0) in steps of `step` points, one
    // step every `stepSeconds`; the root's x after each step.
    std::vector<double> drag(ui::Point from, std::vector<double> xs, double stepSeconds = 0.05) {
        std::vector<double> seen;
        window->sendTouch(ui::TouchPhase::Began, from);
        for (double x : xs) {
            time.advance(stepSeconds);
            window->sendTouch(ui::TouchPhase::Moved, {x, from.y});
            seen.push_back(rootX());
        }
        return seen;
    }
    void lift(ui::Point at) { window->sendTouch(ui::TouchPhase::Ended, at); }
};

TEST_F(SlideMenu, ShowLeftSlidesTheRootTo260OverTheMenuAndATapOnItSlidesBack) {
    ASSERT_TRUE(menu->isRootShowing());
    ASSERT_TRUE(menu->allowSlide());
    ASSERT_NE(menu->tapRecognizer(), nullptr);
    EXPECT_FALSE(menu->tapRecognizer()->isEnabled());
    menu->showLeftController(true);
    EXPECT_FALSE(menu->isRootShowing());
    EXPECT_TRUE(menu->isShowingLeftView());
    EXPECT_EQ(left->willAppear, 1);
    // The menu lies behind the root, 320 wide, as high as the container.
    ASSERT_TRUE(inContainer(left));
    EXPECT_EQ(menu->view()->subviews().front(), left->view());
    EXPECT_EQ(left->view()->frame(), (ui::Rect{0, 0, 320, 480}));
    EXPECT_FALSE(root->view()->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0.8);
    EXPECT_EQ(root->view()->shadow().path, (ui::Rect{0, 0, 320, 480}));
    EXPECT_DOUBLE_EQ(root->view()->shadow().radius, 4);
    EXPECT_DOUBLE_EQ(root->view()->cornerRadius(), 4);
    // 0.3 seconds, eased in and out: half way at the middle.
    EXPECT_DOUBLE_EQ(rootX(), 0);
    time.advance(0.15);
    EXPECT_NEAR(rootX(), 130, 1e-3);
    EXPECT_FALSE(menu->tapRecognizer()->isEnabled());  // only once the slide is over
    time.advance(0.15);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 260);
    EXPECT_TRUE(menu->tapRecognizer()->isEnabled());

    // A tap on the menu, outside the root, does nothing.
    ASSERT_TRUE(driver.tapAt({100, 100}));
    time.advance(0.5);
    EXPECT_DOUBLE_EQ(rootX(), 260);
    // A tap on the root (even on its button, which takes no touch now) closes the menu.
    ASSERT_TRUE(driver.tapAt({290, 222}));
    EXPECT_FALSE(menu->tapRecognizer()->isEnabled());
    EXPECT_TRUE(menu->isRootShowing());
    time.advance(0.15);
    EXPECT_NEAR(rootX(), 130, 1e-3);
    time.advance(0.15);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(inContainer(left));
    EXPECT_FALSE(menu->isShowingLeftView());
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0);
    EXPECT_TRUE(root->view()->isUserInteractionEnabled());
    EXPECT_EQ(rootButtonTaps, 0);
    ASSERT_TRUE(driver.tapText("按钮"));
    EXPECT_EQ(rootButtonTaps, 1);
}

TEST_F(SlideMenu, ShowRightSlidesTheRootToMinus260WithoutTouchingTheRootFlag) {
    auto teller = std::make_shared<Teller>();
    menu->setDelegate(teller);
    menu->showRightController(false);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), -260);
    EXPECT_EQ(right->view()->frame(), (ui::Rect{0, 0, 320, 480}));  // at the right edge: 320 - 320
    EXPECT_TRUE(menu->isShowingRightView());
    EXPECT_TRUE(menu->isRootShowing());
    EXPECT_EQ(right->willAppear, 0);
    ASSERT_EQ(teller->told.size(), 1u);
    EXPECT_EQ(teller->told[0], right);
    EXPECT_TRUE(menu->tapRecognizer()->isEnabled());
    // Opening the left menu then takes the right one away.
    menu->showLeftController(false);
    time.idle();
    EXPECT_FALSE(inContainer(right));
    EXPECT_FALSE(menu->isShowingRightView());
    EXPECT_DOUBLE_EQ(rootX(), 260);
    ASSERT_EQ(teller->told.size(), 2u);
    EXPECT_EQ(teller->told[1], left);
    // A delegate that does not answer is not told.
    teller->answers = false;
    menu->setDelegate(teller);
    menu->showRightController(false);
    EXPECT_EQ(teller->told.size(), 2u);
}

TEST_F(SlideMenu, PanEndingAt130MovingRightSlidesOnToTheLeftMenuInAHalfOfTheTime) {
    platform::LogCapture log;
    // 10 points per 0.05 s: 200 points per second, slow enough to pan.
    auto xs = drag({50, 240}, {60, 100, 150, 180});
    // The pan begins at 10 points (x stays), then the root follows the finger.
    EXPECT_EQ(xs, (std::vector<double>{0, 50, 100, 130}));
    EXPECT_TRUE(menu->isShowingLeftView());
    EXPECT_TRUE(inContainer(left));
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0.8);
    lift({180, 240});
    EXPECT_FALSE(menu->view()->isUserInteractionEnabled());  // while it slides on
    // (260 - 130) / 260 x 0.3 = 0.15 s, eased in: a third of the time covers
    // a ninth of the way.
    time.advance(0.05);
    EXPECT_NEAR(rootX(), 130 + 130.0 / 9, 1e-3);
    time.advance(0.11);  // past 0.15 s (0.3 is a single-precision value)
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 260);
    EXPECT_TRUE(menu->view()->isUserInteractionEnabled());
    EXPECT_TRUE(menu->tapRecognizer()->isEnabled());
    EXPECT_FALSE(menu->isRootShowing());
    EXPECT_TRUE(log.contains("1"));
    EXPECT_EQ(left->willAppear, 1);  // from the closing showLeftController only
}

TEST_F(SlideMenu, PanEndingAt130MovingLeftSlidesBackInTheSameTime) {
    platform::LogCapture log;
    auto xs = drag({50, 240}, {60, 100, 150, 200, 180});
    EXPECT_EQ(xs.back(), 130);
    lift({180, 240});
    time.advance(0.14);
    EXPECT_GT(rootX(), 0);
    time.advance(0.02);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(inContainer(left));
    EXPECT_FALSE(menu->isShowingLeftView());
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"0"}));
}

TEST_F(SlideMenu, DraggingRightBeyond260KeepsTheRootAt260) {
    auto xs = drag({10, 240}, {20, 150, 300, 318});
    EXPECT_EQ(xs, (std::vector<double>{0, 140, 260, 260}));
    lift({318, 240});
    time.advance(0.3);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 260);
}

TEST_F(SlideMenu, PanLeftUncoversTheRightMenu) {
    auto xs = drag({300, 240}, {290, 250, 200});
    EXPECT_EQ(xs, (std::vector<double>{0, -50, -100}));
    EXPECT_TRUE(menu->isShowingRightView());
    EXPECT_TRUE(inContainer(right));
    lift({200, 240});
    // (260 - -100) / 260 x 0.3 seconds.
    time.advance(360.0 / 260 * 0.3 - 0.01);
    EXPECT_GT(rootX(), -260);
    time.advance(0.02);
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), -260);
    EXPECT_TRUE(menu->isShowingRightView());
}

TEST_F(SlideMenu, AFastSwipeOrAnUpwardDragDoesNotStartThePan) {
    // 10 points in 0.01 s: 1000 points per second.
    auto xs = drag({50, 240}, {60, 160, 260}, 0.01);
    lift({260, 240});
    EXPECT_EQ(xs, (std::vector<double>{0, 0, 0}));
    // A slow drag mostly upwards.
    window->sendTouch(ui::TouchPhase::Began, {50, 300});
    for (ui::Point p : {ui::Point{55, 280}, ui::Point{60, 240}, ui::Point{70, 200}}) {
        time.advance(0.2);
        window->sendTouch(ui::TouchPhase::Moved, p);
        EXPECT_DOUBLE_EQ(rootX(), 0);
    }
    lift({70, 200});
    time.idle();
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(menu->isShowingLeftView());
}

TEST_F(SlideMenu, WithSlidingOffPansDoNothingButCodeStillWorks) {
    auto plain = std::make_shared<SlideMenuController>();
    EXPECT_FALSE(plain->allowSlide());
    EXPECT_FALSE(plain->isRootShowing());
    auto other = std::make_shared<ui::ViewController>();
    plain->setRootViewController(other);
    plain->setLeftViewController(left);
    window->setRootViewController(plain);
    ASSERT_NE(plain->panRecognizer(), nullptr);
    window->sendTouch(ui::TouchPhase::Began, {50, 240});
    for (double x : {60.0, 100.0, 150.0}) {
        time.advance(0.05);
        window->sendTouch(ui::TouchPhase::Moved, {x, 240});
    }
    window->sendTouch(ui::TouchPhase::Ended, {150, 240});
    time.advance(1);
    EXPECT_DOUBLE_EQ(other->view()->frame().x(), 0);
    EXPECT_FALSE(plain->isShowingLeftView());
    plain->showLeftController(true);
    time.advance(0.3);
    time.idle();
    EXPECT_DOUBLE_EQ(other->view()->frame().x(), 260);
}

TEST_F(SlideMenu, WithoutALeftScreenShowLeftOnlyClearsTheRootFlag) {
    auto lone = SlideMenuController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window->setRootViewController(lone);
    lone->showLeftController(true);
    EXPECT_FALSE(lone->isRootShowing());
    time.advance(0.5);
    EXPECT_DOUBLE_EQ(lone->rootViewController()->view()->frame().x(), 0);
    EXPECT_EQ(lone->view()->subviews().size(), 1u);
    EXPECT_FALSE(lone->isShowingLeftView());
    // Dragging right without a left screen keeps the root where it is.
    window->sendTouch(ui::TouchPhase::Began, {50, 240});
    time.advance(0.05);
    window->sendTouch(ui::TouchPhase::Moved, {60, 240});
    time.advance(0.05);
    window->sendTouch(ui::TouchPhase::Moved, {120, 240});
    EXPECT_DOUBLE_EQ(lone->rootViewController()->view()->frame().x(), 0);
    window->sendTouch(ui::TouchPhase::Ended, {120, 240});
}

TEST_F(SlideMenu, ReplacingTheRootWhileTheLeftMenuIsOpenSlidesTheOldOutAndTheNewIn) {
    menu->showLeftController(false);
    time.idle();
    ASSERT_DOUBLE_EQ(rootX(), 260);
    auto fresh = std::make_shared<ui::ViewController>();
    menu->setRootController(fresh, true);
    EXPECT_TRUE(ui::isIgnoringInteractionEvents());
    time.advance(0.05);
    EXPECT_NEAR(rootX(), 290, 1e-3);  // half way from 260 to 320
    time.advance(0.05);
    time.idle();
    EXPECT_FALSE(ui::isIgnoringInteractionEvents());
    EXPECT_EQ(menu->rootViewController(), fresh);
    EXPECT_FALSE(root->view()->superview());
    // The new root starts where the old one went and slides in.
    EXPECT_DOUBLE_EQ(fresh->view()->frame().x(), 320);
    time.advance(0.15);
    EXPECT_NEAR(fresh->view()->frame().x(), 160, 1e-3);
    time.advance(0.15);
    time.idle();
    EXPECT_DOUBLE_EQ(fresh->view()->frame().x(), 0);
    EXPECT_FALSE(menu->isShowingLeftView());
    // One pan recognizer on the container, for the new root.
    int pans = 0;
    for (const auto& r : menu->view()->gestureRecognizers()) pans += r->className() == "PanGestureRecognizer";
    EXPECT_EQ(pans, 1);
}

TEST_F(SlideMenu, ReplacingTheRootWithTheMenuClosedIsImmediate) {
    auto fresh = std::make_shared<ui::ViewController>();
    menu->setRootController(fresh, false);
    time.idle();
    EXPECT_EQ(fresh->view()->frame(), (ui::Rect{0, 0, 320, 480}));
    EXPECT_EQ(menu->view()->subviews().back(), fresh->view());
    menu->setRootController(nullptr, false);
    EXPECT_EQ(menu->rootViewController(), nullptr);
    EXPECT_TRUE(menu->view()->subviews().empty());
}

// The phone window does not turn; a container given another size (a larger
// window) lays its screens out as after a turn: the root as large as the
// container at the x its menu gives it, the open menu as high as the
// container at its edge, and the root's shadow around the new bounds.
TEST_F(SlideMenu, AResizedContainerKeepsTheOpenMenuAndTheRootInPlace) {
    menu->showLeftController(false);
    time.idle();
    menu->view()->setFrame({0, 0, 375, 667});
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), (ui::Rect{260, 0, 375, 667}));
    EXPECT_EQ(left->view()->frame(), (ui::Rect{0, 0, 320, 667}));
    EXPECT_EQ(root->view()->shadow().path, (ui::Rect{0, 0, 375, 667}));
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0.8);

    menu->showRightController(false);
    time.idle();
    EXPECT_EQ(right->view()->frame(), (ui::Rect{55, 0, 320, 667}));
    EXPECT_DOUBLE_EQ(rootX(), -260);
    menu->view()->setFrame({0, 0, 414, 736});
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), (ui::Rect{-260, 0, 414, 736}));
    EXPECT_EQ(right->view()->frame(), (ui::Rect{94, 0, 320, 736}));
    EXPECT_EQ(root->view()->shadow().path, (ui::Rect{0, 0, 414, 736}));

    // Closed, the root fills the container and casts no shadow.
    menu->showRootController(false);
    time.idle();
    menu->view()->setFrame({0, 0, 320, 480});
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), (ui::Rect{0, 0, 320, 480}));
    EXPECT_DOUBLE_EQ(root->view()->shadow().opacity, 0);
}

TEST_F(SlideMenu, PageScriptTexts) {
    EXPECT_EQ(SlideMenuController::pageScript(true), "window._slidemenu_isopen = true;");
    EXPECT_EQ(SlideMenuController::pageScript(false), "window._slidemenu_isopen = false;");
}

}  // namespace
}  // namespace shebao
