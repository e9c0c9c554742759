// The UI-only entry points of the view model stop the process, naming the
// call, when a thread other than the UI thread makes them (checked builds:
// debug and sanitizer trees). Elsewhere the checks compile to nothing and
// the death cases are skipped.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/run_loop.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/ui_thread.h"
#include "platform/ui/control.h"
#include "platform/ui/display.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace ui {
namespace {

// What a case works on, made on the UI thread before the call.
struct Scene {
    std::shared_ptr<View> parent = make<View>(Rect{0, 0, 100, 100});
    std::shared_ptr<View> child = make<View>(Rect{0, 0, 10, 10});
    std::shared_ptr<View> sibling = make<View>(Rect{0, 0, 10, 10});
    std::shared_ptr<View> loose = make<View>(Rect{0, 0, 10, 10});  // in no tree
    std::shared_ptr<Label> label = make<Label>(Rect{0, 0, 100, 20});
    std::shared_ptr<Button> button = make<Button>(Rect{0, 0, 100, 40});
    std::shared_ptr<TextField> field = make<TextField>(Rect{0, 0, 100, 30});
    std::shared_ptr<TextView> textView = make<TextView>(Rect{0, 0, 100, 60});
    Scene() {
        parent->addSubview(sibling);
        parent->addSubview(child);
    }
};

struct Call {
    std::string name;  // as the message names it
    std::function<void(Scene&)> run;
};

std::ostream& operator<<(std::ostream& out, const Call& call) { return out << call.name; }

class UiThreadCheck : public ::testing::TestWithParam<Call> {
protected:
    void SetUp() override {
        // The child of a death test runs it again from the start, so the
        // worker thread below never runs in a forked copy of this one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    platform::UiTestClock time;
};

TEST_P(UiThreadCheck, ACallFromAnotherThreadStopsWithAMessageNamingIt) {
    if (!platform::kUiThreadChecked) GTEST_SKIP() << "an unchecked build has no UI-thread checks";
    Scene scene;
    const Call& call = GetParam();
    EXPECT_DEATH(std::thread([&] { call.run(scene); }).join(), call.name + " called off the UI thread");
}

TEST_P(UiThreadCheck, TheSameCallOnTheThreadThatRunsTheLoopGoesThrough) {
    Scene scene;
    const Call& call = GetParam();
    call.run(scene);
    // The loop moves to a worker: there the call goes through as well.
    std::thread([&] {
        platform::RunLoop::main().attachToCurrentThread();
        call.run(scene);
    }).join();
    platform::RunLoop::main().attachToCurrentThread();
    call.run(scene);
    EXPECT_TRUE(platform::isUiThread());
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, UiThreadCheck,
    ::testing::Values(
        Call{"ui::View::View", [](Scene&) { make<View>(); }},
        Call{"ui::View::~View", [](Scene& s) { s.loose.reset(); }},
        Call{"ui::View::addSubview", [](Scene& s) { s.parent->addSubview(s.loose); }},
        Call{"ui::View::insertSubview", [](Scene& s) { s.parent->insertSubview(s.loose, 0); }},
        Call{"ui::View::insertSubviewBelow",
             [](Scene& s) { s.parent->insertSubviewBelow(s.loose, s.sibling.get()); }},
        Call{"ui::View::insertSubviewAbove",
             [](Scene& s) { s.parent->insertSubviewAbove(s.loose, s.sibling.get()); }},
        Call{"ui::View::bringSubviewToFront", [](Scene& s) { s.parent->bringSubviewToFront(s.sibling.get()); }},
        Call{"ui::View::sendSubviewToBack", [](Scene& s) { s.parent->sendSubviewToBack(s.child.get()); }},
        Call{"ui::View::removeFromSuperview",
             [](Scene& s) {
                 s.child->removeFromSuperview();
                 s.parent->addSubview(s.child);
             }},
        Call{"ui::View::setFrame", [](Scene& s) { s.child->setFrame(s.child->frame().offsetBy(1, 0)); }},
        Call{"ui::View::setBounds", [](Scene& s) { s.child->setBounds(s.child->bounds()); }},
        Call{"ui::View::setCenter", [](Scene& s) { s.child->setCenter(s.child->center()); }},
        Call{"ui::setNeedsDisplay", [](Scene&) { setNeedsDisplay(); }},
        Call{"ui::Label::setText", [](Scene& s) { s.label->setText(s.label->text() + "字"); }},
        Call{"ui::Button::setTitle", [](Scene& s) { s.button->setTitle(s.button->title() + "字"); }},
        Call{"ui::TextField::setText", [](Scene& s) { s.field->setText(s.field->text() + "字"); }},
        Call{"ui::TextField::setPlaceholder",
             [](Scene& s) { s.field->setPlaceholder(s.field->placeholder() + "字"); }},
        Call{"ui::TextView::setText", [](Scene& s) { s.textView->setText(s.textView->text() + "字"); }}),
    // "ui::View::setFrame" -> View_setFrame, "ui::setNeedsDisplay" ->
    // setNeedsDisplay; the constructor and destructor: View_made, View_freed.
    [](const ::testing::TestParamInfo<Call>& info) {
        std::string name = info.param.name.substr(info.param.name.rfind(':') + 1);
        std::string owner = info.param.name.substr(4, info.param.name.find(':', 4) - 4);
        if (name == owner) return std::string(name == "View" ? "View_made" : name.c_str());
        if (name == "~" + owner) return owner + "_freed";
        return owner + "_" + name;
    });

}  // namespace
}  // namespace ui
