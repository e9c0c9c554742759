/*
 * Checks the view layer without a screen: subview order and parent links, tag lookup, window
 * membership, the class registry, the display-generation counter, hit testing, coordinate
 * conversion, the approximate text measurer, screen size from settings, and the view-controller
 * life cycle. Most tests build a small tree with make<>, change one thing and compare the
 * resulting order, pointer or geometry. The text-measurer and screen tests change process-wide
 * state and restore it before they return. The Recorder controller appends each life-cycle call to
 * a shared vector so that the call order can be asserted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/class_registry.h"
#include "platform/ui/control.h"
#include "platform/ui/display.h"
#include "platform/ui/label.h"
#include "platform/base/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// Adding a and then b gives a,b, and inserting c at index 0 puts it first, so the expected order
// is c,a,b.
TEST(ViewTree, AddInsertMoveAndRemoveKeepOrderAndParents) {
    auto parent = make<View>(Rect{0, 0, 100, 100});
    auto a = make<View>();
    auto b = make<View>();
    auto c = make<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    ASSERT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    EXPECT_EQ(a->superview(), parent);

    parent->addSubview(c);  // re-adding moves it on top
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    // insertSubviewBelow places c directly before a, which is index 0 again, so the order goes
    // back to c,a,b.
    parent->insertSubviewBelow(c, a.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    // insertSubviewAbove b puts c right after b, and b is last, so c ends up on top.
    parent->insertSubviewAbove(c, b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    // Sending c to the back gives c,a,b, and bringing a to the front then gives c,b,a.
    parent->sendSubviewToBack(c.get());
    parent->bringSubviewToFront(a.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, b, a}));

    auto other = make<View>();
    other->addSubview(b);  // moving to another parent takes it out of the first
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a}));
    EXPECT_EQ(b->superview(), other);

    a->removeFromSuperview();
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c}));
    EXPECT_EQ(a->superview(), nullptr);

    // No cycles: a view cannot become a subview of its own descendant.
    c->addSubview(a);
    // c->addSubview(a) made a a grandchild of parent, so adding parent under a would close a loop;
    // the call must leave both views where they were, as the next two checks show.
    a->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(a->subviews().empty());
}

// The child holds its superview weakly, so when the last shared_ptr to parent leaves the scope,
// superview() reads null instead of dangling.
TEST(ViewTree, SuperviewIsHeldWeakly) {
    auto child = make<View>();
    {
        auto parent = make<View>();
        parent->addSubview(child);
        EXPECT_NE(child->superview(), nullptr);
    }
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstIncludingItself) {
    auto root = make<View>();
    auto a = make<View>();
    auto deep = make<Label>();
    auto b = make<View>();
    a->setTag(7);
    deep->setTag(300);
    b->setTag(300);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    // Two views carry tag 300, and deep wins because a's whole subtree is searched before b; the
    // search is depth-first in subview order, not level by level.
    EXPECT_EQ(root->viewWithTag(300), deep);
    EXPECT_EQ(root->viewWithTag(7), a);
    // Root's default tag is 0 and the receiver is checked before its subviews, so root finds
    // itself.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(42), nullptr);
}

// window() follows the ancestor chain: b gains the window when its parent a is attached and loses
// it when a is removed, although b itself is never touched.
TEST(ViewTree, WindowMembershipFollowsTheTree) {
    auto window = make<Window>(Rect{0, 0, 320, 480});
    auto a = make<View>();
    auto b = make<View>();
    a->addSubview(b);
    EXPECT_EQ(b->window(), nullptr);
    window->addSubview(a);
    EXPECT_EQ(b->window(), window.get());
    a->removeFromSuperview();
    EXPECT_EQ(b->window(), nullptr);
}

// Button's chain reaches Control and View but not Label. The two registrations form a two-step
// chain, so isSubclass must be transitive; an unregistered name is a subclass of nothing. These
// registrations stay in the shared registry after the test.
TEST(ViewTree, ClassNamesFollowTheRegisteredBases) {
    auto button = make<Button>();
    EXPECT_EQ(button->className(), "Button");
    EXPECT_TRUE(button->isKindOfClass("Control"));
    EXPECT_TRUE(button->isKindOfClass("View"));
    EXPECT_FALSE(button->isKindOfClass("Label"));
    ClassRegistry::shared().registerClass("TestBase", "ViewController");
    ClassRegistry::shared().registerClass("TestScreen", "TestBase");
    EXPECT_TRUE(ClassRegistry::shared().isSubclass("TestScreen", "ViewController"));
    EXPECT_FALSE(ClassRegistry::shared().isSubclass("TestBase", "TestScreen"));
    EXPECT_FALSE(ClassRegistry::shared().isSubclass("Unknown", "View"));
}

// Each setter must advance the global displayGeneration when it changes something drawn and leave
// it alone when called again with the same value.
TEST(DisplayGeneration, DrawnChangesBumpItAndNoOpsDoNot) {
    auto label = make<Label>(Rect{0, 0, 10, 10});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Case> cases = {
        {"frame", [&] { label->setFrame({1, 2, 3, 4}); }},
        {"background", [&] { label->setBackgroundColor(Color::rgb(65, 163, 25)); }},
        {"alpha", [&] { label->setAlpha(0.5); }},
        {"hidden", [&] { label->setHidden(true); }},
        {"transform", [&] { label->setTransform(Transform::scale(0.65)); }},
        {"corner", [&] { label->setCornerRadius(10); }},
        {"border", [&] { label->setBorderWidth(0.5); }},
        {"text", [&] { label->setText("亲、稍等片刻哟..."); }},
        {"font", [&] { label->setFont(Font::boldSystem(18)); }},
        {"colour", [&] { label->setTextColor(Color::white()); }},
        {"subview", [&] { label->addSubview(make<View>()); }},
    };
    for (auto& c : cases) {
        auto before = displayGeneration();
        c.change();
        EXPECT_GT(displayGeneration(), before) << c.what;
        before = displayGeneration();
        // Each call adds a new view, so a second call is a real change and the no-op check does
        // not apply.
        if (std::string(c.what) != "subview") {
            c.change();  // the same value again changes nothing drawn
            EXPECT_EQ(displayGeneration(), before) << c.what;
        }
    }
}

// Hit testing at the centre of `target` inside a 320x480 window.
struct HitCase {
    const char* name;
    std::function<void(View& parent, View& target)> setup;
    bool hit;
    // Lets gtest print a case by its name in failure messages instead of as raw bytes.
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

// Target sits at (20,20) in parent, which sits at (10,10) in the window, so unchanged its centre
// is at (55,55). The point is computed after setup, so cases that scale or scroll the parent still
// aim at the target.
TEST_P(HitTest, FollowsVisibilityInteractionAndBounds) {
    auto window = make<Window>(Rect{0, 0, 320, 480});
    auto parent = make<View>(Rect{10, 10, 200, 200});
    auto target = make<Control>(Rect{20, 20, 50, 50});
    window->addSubview(parent);
    parent->addSubview(target);
    GetParam().setup(*parent, *target);
    auto hit = window->hitTestWindow(target->frameInWindow().center());
    // Only identity with target counts; when a miss is expected, the result may be another view or
    // null.
    EXPECT_EQ(hit == target, GetParam().hit) << GetParam().name;
}

// In "outside parent bounds" the target's centre lies inside the window but past parent's
// 200-point width, so it misses. A plain View added last covers the target and takes the touch; a
// Label in the same place is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        HitCase{"plain", [](View&, View&) {}, true},
        HitCase{"hidden", [](View&, View& t) { t.setHidden(true); }, false},
        HitCase{"nearly transparent", [](View&, View& t) { t.setAlpha(0.005); }, false},
        HitCase{"faint but visible", [](View&, View& t) { t.setAlpha(0.02); }, true},
        HitCase{"not interactive", [](View&, View& t) { t.setUserInteractionEnabled(false); }, false},
        HitCase{"hidden parent", [](View& p, View&) { p.setHidden(true); }, false},
        HitCase{"non-interactive parent", [](View& p, View&) { p.setUserInteractionEnabled(false); }, false},
        HitCase{"outside parent bounds", [](View&, View& t) { t.setFrame({250, 20, 50, 50}); }, false},
        HitCase{"scaled parent", [](View& p, View&) { p.setTransform(Transform::scale(0.5)); }, true},
        HitCase{"covered by a later sibling",
                [](View& p, View& t) { p.addSubview(make<View>(t.frame())); }, false},
        HitCase{"covered by a label (labels take no touches)",
                [](View& p, View& t) { p.addSubview(make<Label>(t.frame())); }, true},
        HitCase{"scrolled parent", [](View& p, View&) { p.setBounds({0, 30, 200, 200}); }, true}),
    [](const ::testing::TestParamInfo<HitCase>& info) {
        // gtest parameter names allow only letters, digits and underscores, so every other
        // character of the case name becomes '_'.
        std::string n = info.param.name;
        for (auto& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Coordinates, ConversionAccountsForOffsetsScaleAndScrolling) {
    auto window = make<Window>(Rect{0, 0, 320, 480});
    auto outer = make<View>(Rect{10, 20, 100, 100});
    auto inner = make<View>(Rect{5, 5, 40, 40});
    window->addSubview(outer);
    outer->addSubview(inner);
    // Inner's origin is its own offset plus outer's: (10+5, 20+5) = (15,25).
    EXPECT_EQ(inner->convertPointToWindow({0, 0}), (Point{15, 25}));
    EXPECT_EQ(inner->convertPointFromWindow({15, 25}), (Point{0, 0}));
    // A bounds origin of y=10 shifts outer's content up by 10, so the same point lands at y = 25 -
    // 10 = 15.
    outer->setBounds({0, 10, 100, 100});  // scrolled down by 10
    EXPECT_EQ(inner->convertPointToWindow({0, 0}), (Point{15, 15}));
    outer->setBounds({0, 0, 100, 100});
    outer->setTransform(Transform::scale(0.5));  // about the centre (60, 70)
    // Scaling by 0.5 about the centre (60,70) shrinks the 100-point frame to 50, with origin
    // 60-25=35 and 70-25=45.
    EXPECT_EQ(outer->frameInWindow(), (Rect{35, 45, 50, 50}));
    // Inner's (5,5) offset inside outer is halved as well: 35+2.5 = 37.5 and 45+2.5 = 47.5.
    EXPECT_EQ(inner->convertPointToWindow({0, 0}), (Point{37.5, 47.5}));
    EXPECT_EQ(inner->convertPointFromWindow({37.5, 47.5}), (Point{0, 0}));
    // Converting into outer's own coordinates ignores outer's transform, so the result is the
    // plain offset (5,5).
    EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), (Point{5, 5}));
}

TEST(TextMeasure, WideCharactersTakeTheFontSizeOthersHalf) {
    ApproximateTextMeasurer m;
    // Two wide characters at 15 points are 2×15 = 30 wide, and one line is ceil(15×1.2) = 18 high;
    // four narrow characters at 10 points are 4×5 = 20 wide and 12 high.
    EXPECT_EQ(m.measure("提示", Font::system(15), 0, 1), (Size{30, 18}));
    EXPECT_EQ(m.measure("abcd", Font::system(10), 0, 1), (Size{20, 12}));
    EXPECT_EQ(m.measure("", Font::system(10), 0, 1), (Size{0, 0}));
    // Wraps at 25 points: two wide characters per line.
    EXPECT_EQ(m.measure("一二三四五", Font::system(10), 25, 0), (Size{20, 36}));
    // ... and stops at the line limit.
    EXPECT_EQ(m.measure("一二三四五", Font::system(10), 25, 2), (Size{20, 24}));
    // The newline splits the text into a 10-point line and a 20-point line, so the width is 20 and
    // the height is two lines of 12.
    EXPECT_EQ(m.measure("ab\ncdef", Font::system(10), 0, 0), (Size{20, 24}));
}

// The label measures on every call: installing Fixed changes the very next sizeThatFits, and
// passing nullptr brings the approximation back.
TEST(TextMeasure, LabelsUseTheInstalledMeasurer) {
    struct Fixed : TextMeasurer {
        Size measure(const std::string&, const Font&, double, int) override { return {7, 9}; }
    };
    auto label = make<Label>();
    label->setText("姓名");
    setTextMeasurer(std::make_shared<Fixed>());
    EXPECT_EQ(label->sizeThatFits({100, 100}), (Size{7, 9}));
    setTextMeasurer(nullptr);
    // Matches two wide characters in a 17-point font under the approximation: 2×17 = 34 wide and
    // ceil(20.4) = 21 high.
    EXPECT_EQ(label->sizeThatFits({100, 100}), (Size{34, 21}));
}

TEST(Screen, MainBoundsFollowTheSettings) {
    platform::settings().set("screen.width", "414");
    platform::settings().set("screen.height", "736");
    Screen::reloadFromSettings();
    EXPECT_EQ(Screen::mainBounds(), (Rect{0, 0, 414, 736}));
    platform::settings().set("screen.height", "oops");  // unreadable: the fallback height
    Screen::reloadFromSettings();
    EXPECT_EQ(Screen::mainBounds(), (Rect{0, 0, 414, 568}));
    platform::settings().resetForTesting();
    // setMainSize sets the size directly, and a window made with no frame takes the main bounds.
    Screen::setMainSize({375, 667});
    EXPECT_EQ(Screen::mainBounds(), (Rect{0, 0, 375, 667}));
    auto window = make<Window>();
    EXPECT_EQ(window->frame(), (Rect{0, 0, 375, 667}));
    Screen::setMainSize({0, 100});  // ignored
    // A zero width is rejected, so the earlier size stays.
    EXPECT_EQ(Screen::mainBounds().size, (Size{375, 667}));
    // Reloading from the settings reset above means later tests do not inherit 375×667.
    Screen::reloadFromSettings();
}

// A controller that records its life-cycle calls.
class Recorder : public ViewController {
public:
    // log_ does not own the vector, so the vector must outlive the recorder.
    explicit Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void loadView() override {
        log_->push_back(name_ + ".loadView");
        // Calling the base loadView still creates the default view; the first life-cycle test
        // relies on that view being white and linked back to its controller.
        ViewController::loadView();
    }
    void viewDidLoad() override { log_->push_back(name_ + ".viewDidLoad"); }
    // A trailing '+' in the log marks a call made with the animated flag set.
    void viewWillAppear(bool a) override { log_->push_back(name_ + ".willAppear" + (a ? "+" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(name_ + ".didAppear" + (a ? "+" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(name_ + ".willDisappear" + (a ? "+" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(name_ + ".didDisappear" + (a ? "+" : "")); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// view() loads lazily: the first access runs loadView and then viewDidLoad, and later calls return
// the same view without logging.
TEST(ViewControllerLife, ViewLoadsOnceOnFirstAccess) {
    std::vector<std::string> log;
    auto vc = std::make_shared<Recorder>("a", &log);
    EXPECT_FALSE(vc->isViewLoaded());
    auto v = vc->view();
    EXPECT_EQ(vc->view(), v);
    EXPECT_EQ(log, (std::vector<std::string>{"a.loadView", "a.viewDidLoad"}));
    EXPECT_EQ(v->viewController(), vc);
    EXPECT_EQ(v->backgroundColor(), Color::white());
}

TEST(ViewControllerLife, ReplacingTheWindowRootCallsBothSidesInOrder) {
    std::vector<std::string> log;
    auto window = make<Window>(Rect{0, 0, 320, 480});
    auto a = std::make_shared<Recorder>("a", &log);
    auto b = std::make_shared<Recorder>("b", &log);
    window->setRootViewController(a);
    EXPECT_EQ(a->view()->frame(), window->bounds());
    EXPECT_EQ(a->view()->superview(), window);
    log.clear();
    window->setRootViewController(b);
    // The old root gets both disappear calls before the new one is even loaded, and no call
    // carries the animated flag.
    EXPECT_EQ(log, (std::vector<std::string>{"a.willDisappear", "a.didDisappear", "b.loadView",
                                             "b.viewDidLoad", "b.willAppear", "b.didAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(window->rootViewController(), b);
}

// plain has no controller, so the Began touch it receives passes up the responder chain to vc's
// view, whose controller counts it. Ended completes the touch and is not counted.
TEST(ViewControllerLife, UnhandledTouchesReachTheControllerOfTheView) {
    struct Toucher : ViewController {
        int began = 0;
        void touchesBegan(const Touches&) override { ++began; }
    };
    auto window = make<Window>(Rect{0, 0, 320, 480});
    auto vc = std::make_shared<Toucher>();
    window->setRootViewController(vc);
    auto plain = make<View>(Rect{0, 0, 100, 100});
    vc->view()->addSubview(plain);
    window->sendTouch(TouchPhase::Began, {50, 50});
    window->sendTouch(TouchPhase::Ended, {50, 50});
    EXPECT_EQ(vc->began, 1);
}

}  // namespace
}  // namespace ui
