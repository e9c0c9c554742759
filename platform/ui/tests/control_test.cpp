#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

class ControlTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<Button> button = make<Button>(Rect{100, 100, 80, 40});
    std::vector<std::string> events;

    void SetUp() override {
        window->addSubview(button);
        button->addAction(TouchDown, [this](Control&) { events.push_back("down"); });
        button->addAction(TouchUpInside, [this](Control&) { events.push_back("up-inside"); });
        button->addAction(TouchUpOutside, [this](Control&) { events.push_back("up-outside"); });
    }
};

TEST_F(ControlTest, TouchDownAndTouchUpInsideAreSeparateEvents) {
    window->sendTouch(TouchPhase::Began, {120, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {121, 111});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTest, LiftingTheFingerOutsideIsNotATap) {
    window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Moved, {10, 10});
    EXPECT_FALSE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-outside"}));
}

TEST_F(ControlTest, ADisabledButtonSwallowsTheTouchWithoutEvents) {
    button->setEnabled(false);
    auto hit = window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(hit, button);
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, RemovedActionsNoLongerRun) {
    button->removeAllActions(TouchDown);
    EXPECT_FALSE(button->hasActions(TouchDown));
    EXPECT_TRUE(button->hasActions(TouchUpInside));
    window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"up-inside"}));
}

TEST_F(ControlTest, AnActionMayRemoveItsOwnButton) {
    button->addAction(TouchUpInside, [this](Control& c) { c.removeFromSuperview(); button.reset(); });
    window->sendTouch(TouchPhase::Began, {120, 110});
    window->sendTouch(TouchPhase::Ended, {120, 110});
    EXPECT_EQ(button, nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST(ButtonState, StateValuesFallBackToNormal) {
    auto b = make<Button>(Rect{0, 0, 35, 30});
    b->setTitle("登录");
    b->setImage(Image::named("checkbox.png"));
    b->setImage(Image::named("ico_cbxxcx_h.png"), Highlighted);
    b->setTitleColor(Color::gray(), Disabled);
    EXPECT_EQ(b->currentTitle(), "登录");
    EXPECT_EQ(b->currentImage().name, "checkbox.png");
    b->setHighlighted(true);
    EXPECT_EQ(b->currentImage().name, "ico_cbxxcx_h.png");
    EXPECT_EQ(b->imageView()->image().name, "ico_cbxxcx_h.png");
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_EQ(b->currentTitleColor(), Color::gray());
    EXPECT_EQ(b->currentTitle(), "登录");
    EXPECT_EQ(b->titleLabel()->text(), "登录");
    // The parts are subviews that take no touches: the button is hit.
    b->setEnabled(true);
    b->layoutIfNeeded();
    EXPECT_EQ(b->subviews().size(), 3u);
    EXPECT_EQ(b->hitTest({10, 10}), b);
}

// Records the delegate calls of text fields.
class FieldDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> calls;
    bool allowBegin = true;
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(TextField& f) override {
        calls.push_back("shouldBegin " + std::to_string(f.tag()));
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField& f) override { calls.push_back("didBegin " + std::to_string(f.tag())); }
    bool textFieldShouldEndEditing(TextField& f) override {
        calls.push_back("shouldEnd " + std::to_string(f.tag()));
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField& f) override { calls.push_back("didEnd " + std::to_string(f.tag())); }
    bool textFieldShouldReturn(TextField& f) override {
        calls.push_back("shouldReturn " + std::to_string(f.tag()));
        f.resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> window = make<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<View> form = make<View>(Rect{0, 0, 320, 480});
    std::shared_ptr<TextField> user = make<TextField>(Rect{10, 100, 200, 30});
    std::shared_ptr<TextField> password = make<TextField>(Rect{10, 150, 200, 30});
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();

    void SetUp() override {
        window->addSubview(form);
        form->addSubview(user);
        form->addSubview(password);
        user->setTag(100);
        password->setTag(101);
        user->setDelegate(delegate);
        password->setDelegate(delegate);
    }
    void tap(Point p) {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
};

TEST_F(TextFieldTest, TappingMovesTheFocusWithDelegateCallsInOrder) {
    tap({20, 110});
    EXPECT_TRUE(user->isFirstResponder());
    EXPECT_EQ(firstResponder(), user);
    tap({20, 160});
    EXPECT_TRUE(password->isFirstResponder());
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin 100", "didBegin 100", "shouldBegin 101", "shouldEnd 100",
                                        "didEnd 100", "didBegin 101"}));
}

TEST_F(TextFieldTest, RefusedBeginLeavesTheFocusAlone) {
    delegate->allowBegin = false;
    tap({20, 110});
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(firstResponder(), nullptr);
}

TEST_F(TextFieldTest, EndEditingHonoursARefusalUnlessForced) {
    ASSERT_TRUE(user->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(form->endEditing(false));
    EXPECT_TRUE(user->isFirstResponder());
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(delegate->calls.back(), "didEnd 100");
}

TEST_F(TextFieldTest, EndEditingOnAnUnrelatedViewKeepsTheFocus) {
    ASSERT_TRUE(user->becomeFirstResponder());
    auto elsewhere = make<View>();
    EXPECT_TRUE(elsewhere->endEditing(true));
    EXPECT_TRUE(user->isFirstResponder());
}

TEST_F(TextFieldTest, TypingDeletingAndReturn) {
    ASSERT_TRUE(user->becomeFirstResponder());
    int changes = 0;
    user->addAction(EditingChanged, [&](Control&) { ++changes; });
    user->insertText("张三");
    user->insertText("a");
    user->deleteBackward();
    user->deleteBackward();
    EXPECT_EQ(user->text(), "张");
    EXPECT_EQ(changes, 4);
    user->insertText("\n");  // the return key
    EXPECT_EQ(delegate->calls.back(), "didEnd 100");
    EXPECT_FALSE(user->isFirstResponder());
    EXPECT_EQ(user->text(), "张");
}

TEST_F(TextFieldTest, SecureEntryDrawsBulletsPerCharacter) {
    password->setSecureTextEntry(true);
    password->setText("密码ab");
    EXPECT_EQ(password->displayText(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(password->text(), "密码ab");
}

TEST_F(TextFieldTest, RemovingAFieldFromTheWindowDropsItsFocus) {
    ASSERT_TRUE(user->becomeFirstResponder());
    form->removeFromSuperview();
    EXPECT_EQ(firstResponder(), nullptr);
}

TEST(TextEditing, RemoveLastCharacterStepsOverWholeCodePoints) {
    std::string s = "a张";
    removeLastCharacter(s);
    EXPECT_EQ(s, "a");
    removeLastCharacter(s);
    EXPECT_EQ(s, "");
    removeLastCharacter(s);
    EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace ui
