/*
 * Tests gesture recognizers on views. Touches come through the window, sent directly or
 * synthesized by the Driver against the test clock, and reach both the hit view and the
 * recognizers on it and its ancestors. Once a recognizer begins or recognizes, the hit view gets
 * one cancel and no more touches, unless cancelsTouchesInView is off. The nearest recognizer wins
 * unless a delegate allows sharing, and after a gesture ends the recognizer returns to Possible.
 * The fixture nests a TouchLog inside container in a key window, and record() logs each state the
 * action sees, with an optional prefix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// A view that records the touches it gets.
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> events;
    void touchesBegan(const Touches&) override { events.push_back("began"); }
    void touchesMoved(const Touches&) override { events.push_back("moved"); }
    void touchesEnded(const Touches&) override { events.push_back("ended"); }
    void touchesCancelled(const Touches&) override { events.push_back("cancelled"); }
};

class Refuser : public GestureRecognizerDelegate {
public:
    // begin is returned from shouldBegin, together from shouldRecognizeSimultaneously, and asked
    // counts the shouldBegin queries.
    bool begin = true;
    bool together = false;
    int asked = 0;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
        ++asked;
        return begin;
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return together;
    }
};

class Gestures : public ::testing::Test {
protected:
    platform::UiTestClock time;
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> container = make<View>(Rect{0, 0, 320, 480});
    std::shared_ptr<TouchLog> content = make<TouchLog>(Rect{0, 0, 320, 480});
    std::vector<std::string> states;
    Driver driver{window};

    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(container);
        container->addSubview(content);
    }

    GestureRecognizer::Action record(const std::string& who = "") {
        return [this, who](GestureRecognizer& r) {
            states.push_back(who + gestureStateName(r.state()));
        };
    }
};

TEST_F(Gestures, PanBeginsAfterTenPointsFollowsTheFingerAndCutsTheViewOff) {
    std::vector<Point> translations;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        states.push_back(gestureStateName(r.state()));
        translations.push_back(static_cast<PanGestureRecognizer&>(r).translationInView(container.get()));
    });
    container->addGestureRecognizer(pan);
    EXPECT_EQ(pan->view(), container);

    window->sendTouch(TouchPhase::Began, {100, 200});
    // Five points is under the ten-point minimum, so the pan stays silent and the view keeps
    // getting the touch.
    window->sendTouch(TouchPhase::Moved, {105, 200});  // under the minimum distance
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "moved"}));
    // This move is over ten points from the start, so the pan begins. Translations count from the
    // first touch: (12,1), then (50,-10), then (60,-10) at the lift.
    window->sendTouch(TouchPhase::Moved, {112, 201});
    window->sendTouch(TouchPhase::Moved, {150, 190});
    window->sendTouch(TouchPhase::Ended, {160, 190});

    EXPECT_EQ(states, (std::vector<std::string>{"began", "changed", "ended"}));
    ASSERT_EQ(translations.size(), 3u);
    EXPECT_EQ(translations[0], (Point{12, 1}));
    EXPECT_EQ(translations[1], (Point{50, -10}));
    EXPECT_EQ(translations[2], (Point{60, -10}));
    // The view saw the touch until the pan began, then one cancel and nothing more.
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(pan->state(), GestureState::Possible);  // ready for the next touch
}

TEST_F(Gestures, PanVelocityComesFromTheClock) {
    Point velocity;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        velocity = static_cast<PanGestureRecognizer&>(r).velocityInView(container.get());
        states.push_back(gestureStateName(r.state()));
    });
    container->addGestureRecognizer(pan);
    // 200 points to the right in 0.5 s, 10 steps: 400 points per second.
    ASSERT_TRUE(driver.drag({50, 100}, {250, 100}, 10, 0.5));
    EXPECT_EQ(states.front(), "began");
    EXPECT_EQ(states.back(), "ended");
    EXPECT_NEAR(velocity.x, 400, 1e-6);
    EXPECT_NEAR(velocity.y, 0, 1e-6);

    // Leftwards and faster: 300 points in 0.25 s.
    ASSERT_TRUE(driver.drag({300, 100}, {0, 120}, 5, 0.25));
    EXPECT_NEAR(velocity.x, -1200, 1e-6);
    EXPECT_NEAR(velocity.y, 80, 1e-6);

    // Moves at one instant have no speed to tell.
    ASSERT_TRUE(driver.drag({0, 100}, {200, 100}, 4));
    EXPECT_EQ(velocity, (Point{0, 0}));
}

TEST_F(Gestures, TapIsRecognizedOnLiftAndFailsWhenTheFingerWanders) {
    auto tap = std::make_shared<TapGestureRecognizer>(record());
    container->addGestureRecognizer(tap);
    Point where;
    // setAction replaces the action given to the constructor, so each state is logged once.
    tap->setAction([&](GestureRecognizer& r) {
        states.push_back(gestureStateName(r.state()));
        where = r.locationInView(content.get());
    });

    ASSERT_TRUE(driver.tapAt({40, 60}));
    EXPECT_EQ(states, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(where, (Point{40, 60}));
    // The view got the touch down, then a cancel instead of the lift.
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "cancelled"}));

    states.clear();
    content->events.clear();
    // A 40-point drag fails the tap, and the view gets every touch, one moved for each of the four
    // steps, with no cancel.
    ASSERT_TRUE(driver.drag({40, 60}, {80, 60}, 4));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));

    // Without cancelling, the view gets the whole touch as well.
    tap->setCancelsTouchesInView(false);
    content->events.clear();
    ASSERT_TRUE(driver.tapAt({40, 60}));
    EXPECT_EQ(states, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Gestures, AControlKeepsItsTapFromARecognizerAroundIt) {
    auto button = make<Button>(Rect{10, 10, 100, 40});
    int pressed = 0;
    button->addAction(TouchUpInside, [&](Control&) { ++pressed; });
    content->addSubview(button);
    container->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(record()));
    // The button lies inside content, inside container; its own tap takes priority over the
    // recognizer on an ancestor.
    ASSERT_TRUE(driver.tap(button));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(states.empty());
    // Elsewhere the recognizer takes the tap.
    ASSERT_TRUE(driver.tapAt({200, 300}));
    EXPECT_EQ(states, (std::vector<std::string>{"ended"}));
}

TEST_F(Gestures, DelegateRefusalFailsTheGestureAndLeavesTheTouchToTheView) {
    auto refuser = std::make_shared<Refuser>();
    refuser->begin = false;
    auto pan = std::make_shared<PanGestureRecognizer>(record());
    pan->setDelegate(refuser);
    container->addGestureRecognizer(pan);
    // shouldBegin is asked once per gesture, and a refusal leaves the action uncalled and the
    // touches uncancelled.
    ASSERT_TRUE(driver.drag({10, 10}, {100, 10}, 3));
    EXPECT_EQ(refuser->asked, 1);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));

    refuser->begin = true;
    content->events.clear();
    // When allowed, the first 30-point step begins the pan, the next two report changed, and the
    // lift ends it.
    ASSERT_TRUE(driver.drag({10, 10}, {100, 10}, 3));
    EXPECT_EQ(states, (std::vector<std::string>{"began", "changed", "changed", "ended"}));
    EXPECT_EQ(content->events, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(Gestures, NearestRecognizerWinsUnlessBothAgreeToShare) {
    auto inner = std::make_shared<PanGestureRecognizer>(record("inner "));
    auto outer = std::make_shared<PanGestureRecognizer>(record("outer "));
    content->addGestureRecognizer(inner);
    container->addGestureRecognizer(outer);
    // inner sits on content, nearer the hit view than outer on container, so only inner runs.
    ASSERT_TRUE(driver.drag({10, 10}, {100, 10}, 2));
    EXPECT_EQ(states, (std::vector<std::string>{"inner began", "inner changed", "inner ended"}));

    auto share = std::make_shared<Refuser>();
    share->together = true;
    outer->setDelegate(share);
    states.clear();
    // With outer's delegate answering true, both run, and their actions interleave at each touch,
    // inner first.
    ASSERT_TRUE(driver.drag({10, 10}, {100, 10}, 2));
    EXPECT_EQ(states, (std::vector<std::string>{"inner began", "outer began", "inner changed", "outer changed",
                                                "inner ended", "outer ended"}));
}

TEST_F(Gestures, DisabledRecognizersSeeNothingAndDisablingCancelsAPan) {
    auto pan = std::make_shared<PanGestureRecognizer>(record());
    container->addGestureRecognizer(pan);
    pan->setEnabled(false);
    ASSERT_TRUE(driver.drag({10, 10}, {100, 10}, 2));
    EXPECT_TRUE(states.empty());

    pan->setEnabled(true);
    window->sendTouch(TouchPhase::Began, {10, 10});
    window->sendTouch(TouchPhase::Moved, {50, 10});
    // Disabling mid-pan cancels it at once and ignores the later touches; enabling again leaves it
    // in Possible.
    pan->setEnabled(false);
    window->sendTouch(TouchPhase::Moved, {80, 10});
    window->sendTouch(TouchPhase::Ended, {90, 10});
    EXPECT_EQ(states, (std::vector<std::string>{"began", "cancelled"}));
    pan->setEnabled(true);
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

TEST_F(Gestures, RemovedRecognizerIsDetachedAndMovesBetweenViews) {
    auto tap = std::make_shared<TapGestureRecognizer>(record());
    container->addGestureRecognizer(tap);
    // Adding the recognizer to content takes it off container. After removal it has no view and
    // sees no taps.
    content->addGestureRecognizer(tap);
    EXPECT_TRUE(container->gestureRecognizers().empty());
    EXPECT_EQ(tap->view(), content);
    content->removeGestureRecognizer(tap.get());
    EXPECT_EQ(tap->view(), nullptr);
    ASSERT_TRUE(driver.tapAt({10, 10}));
    EXPECT_TRUE(states.empty());
}

TEST_F(Gestures, IgnoredInteractionStartsNoTouch) {
    auto tap = std::make_shared<TapGestureRecognizer>(record());
    container->addGestureRecognizer(tap);
    // Ignoring is counted, so two begins need two ends. While ignoring, sendTouch returns nullptr
    // and no view sees the touch.
    beginIgnoringInteractionEvents();
    beginIgnoringInteractionEvents();
    EXPECT_EQ(window->sendTouch(TouchPhase::Began, {10, 10}), nullptr);
    endIgnoringInteractionEvents();
    EXPECT_TRUE(isIgnoringInteractionEvents());  // counted
    endIgnoringInteractionEvents();
    EXPECT_FALSE(isIgnoringInteractionEvents());
    EXPECT_TRUE(content->events.empty());
    ASSERT_TRUE(driver.tapAt({10, 10}));
    EXPECT_EQ(states, (std::vector<std::string>{"ended"}));
}

TEST_F(Gestures, ANewFingerCancelsTheOldSequenceAndItsPan) {
    auto pan = std::make_shared<PanGestureRecognizer>(record());
    container->addGestureRecognizer(pan);
    window->sendTouch(TouchPhase::Began, {10, 10});
    window->sendTouch(TouchPhase::Moved, {60, 10});
    // A new began touch while one is down cancels the running pan; the new touch's end leaves the
    // pan ready.
    window->sendTouch(TouchPhase::Began, {200, 200});
    EXPECT_EQ(states, (std::vector<std::string>{"began", "cancelled"}));
    window->sendTouch(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

}  // namespace
}  // namespace ui
