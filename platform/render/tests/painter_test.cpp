/*
 * Checks that painting a window of views onto a 2x canvas puts the expected pixels where the view
 * tree, the views' properties and the standard controls say. Each test adds views under the white
 * root that PainterTest builds. It then reads colours back with at(), which repaints the whole
 * window on every call, or counts non-white pixels in an area with inkIn. SetUp writes a 20 x 10
 * solid green PNG into a temporary directory for this process and points the shared ImageStore at
 * it; the tests expect both "green.png" and "green" to load that file. TearDown puts the previous
 * directory back. Parameterised suites run the layer-fading, label-alignment and cell-accessory
 * checks over several cases.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/ui_test_clock.h"
#include "platform/render/images.h"
#include "platform/render/painter.h"
#include "platform/render/tests/support.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/display.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using testing::inkOf;

// A 375 x 667 window with a white root view; drawn at 2x.
class PainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root view is sized from window->bounds(), so the 375 x 667 canvas that paint() makes
        // covers exactly the window at this screen size.
        ui::Screen::setMainSize({375, 667});
        window = ui::make<ui::Window>();
        root = ui::make<ui::View>(window->bounds());
        root->setBackgroundColor(ui::Color::white());
        window->addSubview(root);
        window->makeKeyAndVisible();

        // The process id in the name keeps test processes that run at the same time from sharing,
        // or removing, each other's image directory.
        dir = fs::temp_directory_path() / ("painter-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Green channel 1, red and blue 0: every pixel of the image reads as r 0, g 255, b 0. The
        // image tests look for exactly those values.
        ASSERT_TRUE(testing::writeSolidPng(dir / "green.png", 20, 10, 0, 1, 0));
        // The store's directory is shared state, so the old value is saved here and restored in
        // TearDown; later tests see the store as it was.
        savedDir = ImageStore::shared().directory();
        ImageStore::shared().setDirectory(dir.string());
    }
    void TearDown() override {
        // Ends any editing a test left open, such as a text field made first responder, before the
        // image directory is restored and removed.
        window->endEditing(true);
        ImageStore::shared().setDirectory(savedDir);
        fs::remove_all(dir);
    }
    // Paints the window at 2x and answers the pixel at point (x, y).
    Pixel at(double x, double y) {
        // Repaints from scratch each time, so a read after changing a view sees the change.
        // Reading several points costs one full paint per point.
        paint();
        // A point maps to a pixel by doubling and truncating: point (101.5, 150) reads pixel (203,
        // 300), and (98, 150) reads (196, 300).
        return canvas->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    }
    void paint() {
        canvas = std::make_unique<Canvas>(375, 667, 2);
        paintWindow(*window, *canvas);
    }
    // The ink of the area of `frame` (points) that is darker than white by
    // more than `threshold`.
    testing::Ink inkIn(const ui::Rect& frame, int threshold = 30) {
        // Paints once, then makes a crop canvas of the frame's size at the same 2x scale, so each
        // crop pixel stands for one window pixel.
        paint();
        Canvas crop(frame.width(), frame.height(), 2);
        for (int y = 0; y < crop.pixelHeight(); ++y) {
            for (int x = 0; x < crop.pixelWidth(); ++x) {
                // Shifts by the frame origin in pixels. A frame at x 50, y 200 starts at window
                // pixel (100, 400).
                Pixel p = canvas->pixel(static_cast<int>(frame.x() * 2) + x, static_cast<int>(frame.y() * 2) + y);
                // Darkness is how far the darkest component falls below 255, so colours count as
                // well as black. Pure green (0, 255, 0) has darkness 255, and white has 0.
                int darkness = 255 - std::min({p.r, p.g, p.b});
                if (darkness > threshold) {
                    // Crop pixel (x, y) covers points x/2 to x/2 + 0.5, so this half-point square
                    // turns exactly that one pixel opaque, and inkOf counts it because its alpha
                    // is above 64.
                    crop.fillRect({x / 2.0, y / 2.0, 0.5, 0.5}, {0, 0, 0, 1});
                }
            }
        }
        // The ink is in crop pixels, measured from the frame's top-left corner; callers halve the
        // values to get points.
        return inkOf(crop);
    }

    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    // Replaced by every paint(). Tests that read canvas->pixel directly after paint() or at() see
    // the latest painting.
    std::unique_ptr<Canvas> canvas;
    fs::path dir;
    std::string savedDir;
};

TEST_F(PainterTest, ShadowDarkensAroundTheViewAndFadesOut) {
    auto card = ui::make<ui::View>(ui::Rect{100, 100, 100, 100});
    card->setBackgroundColor(ui::Color::white());
    root->addSubview(card);
    // No shadow: just outside the card is the white page.
    EXPECT_EQ(at(98, 150).r, 255);
    ui::Shadow shadow;
    shadow.opacity = 0.8;
    shadow.offset = {0, 0};
    shadow.radius = 4;
    card->setShadow(shadow);
    // The card's left edge is at x 100 and the radius is 4. Point 99 is one point out, 97.5 is two
    // and a half points out, and 92 is eight points out, twice the blur radius.
    Pixel edge = at(99, 150), near = at(101.5 - 4, 150), far = at(92, 150), inside = at(150, 150);
    EXPECT_LT(edge.r, 200);           // dark next to the edge
    EXPECT_GT(near.r, edge.r);        // lighter further out
    EXPECT_EQ(far.r, 255);            // gone beyond the blur
    EXPECT_EQ(inside.r, 255);         // the card itself is drawn over it
    // A path replaces the view's own shape; an offset moves it.
    shadow.path = ui::Rect{0, 0, 100, 150};
    // Offset 10 moves the shadow to x 110..210. Point 205 is past the card's right edge and still
    // in shadow, while 95 on the left is clear.
    shadow.offset = {10, 0};
    card->setShadow(shadow);
    EXPECT_LT(at(150, 240).r, 200);   // under the path's lower part
    EXPECT_LT(at(205, 150).r, 200);   // moved to the right
    EXPECT_EQ(at(95, 150).r, 255);    // and away from the left
}

TEST_F(PainterTest, BackgroundAlphaAndCornersOfAView) {
    auto box = ui::make<ui::View>(ui::Rect{10, 100, 100, 50});
    box->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    box->setAlpha(0.5);
    box->setCornerRadius(10);
    root->addSubview(box);
    Pixel inside = at(60, 125);
    // Red at alpha 0.5 over white: red stays 255 and green drops to about half, 128.
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(inside.g, 128, 3);
    // Point (10.5, 100.5) falls in the part of the top-left corner that a 10-point radius cuts
    // away, so the root's white shows there unchanged.
    Pixel corner = at(10.5, 100.5);
    EXPECT_EQ(corner.g, 255);  // rounded off: the white root shows
    EXPECT_EQ(at(5, 125).g, 255);
}

// A half-transparent view is composited as one layer: painted through the
// shortcuts (a background alone on whole pixels painted with its alpha, a
// group only as large as a clipping view) it must give exactly the pixels of
// drawing it opaque into a group of the whole canvas composited with its
// alpha.
struct FadingView {
    // Names the case in the failure message.
    const char* what;
    ui::Rect frame;
    // Turns on clipsToBounds, the case where a group only as large as the view is enough.
    bool clips = false;
    // The child at x -10 sticks 10 points out past the view's left edge, so any group limited to
    // the view's bounds has to still cover it when the view does not clip.
    bool child = false;   // a subview reaching past its edge
    double corner = 0;
    // Adds a shadow offset 3 points down, which the fade has to include as part of the layer.
    bool shadow = false;
};

class PainterFadeTest : public PainterTest, public ::testing::WithParamInterface<FadingView> {
protected:
    // Stripes 4.75 points wide every 9.5 points, plus a translucent ellipse, so each layer edge
    // falls on changing colours and any difference in blending shows up in the bytes.
    static void drawBusyBackground(Canvas& canvas) {
        canvas.clear({255, 255, 255, 1});
        for (int i = 0; i < 40; ++i) {
            // Colours vary with i. For example, i = 7 gives red 259 % 256 = 3 and green 637 % 256
            // = 125.
            canvas.fillRect({i * 9.5, 0, 4.75, 667}, {double(i * 37 % 256), double(i * 91 % 256), 120, 1});
        }
        canvas.fillEllipse({40, 60, 200, 120}, {20, 160, 60, 0.6});
    }
};

TEST_P(PainterFadeTest, IsTheOpaqueViewCompositedWithItsAlpha) {
    const FadingView& v = GetParam();
    auto view = ui::make<ui::View>(v.frame);
    view->setBackgroundColor(ui::Color::rgb(30, 40, 200).withAlpha(0.8));
    view->setClipsToBounds(v.clips);
    view->setCornerRadius(v.corner);
    if (v.shadow) {
        ui::Shadow shadow;
        shadow.opacity = 0.5;
        shadow.radius = 4;
        shadow.offset = {0, 3};
        view->setShadow(shadow);
    }
    if (v.child) {
        auto child = ui::make<ui::View>(ui::Rect{-10, 5, 60, 20});
        child->setBackgroundColor(ui::Color::rgb(250, 200, 0));
        view->addSubview(child);
    }
    // Four alphas, from almost invisible to almost opaque. Each alpha gets two fresh canvases, so
    // no result carries over to the next.
    for (double alpha : {0.05, 0.37, 0.5, 0.93}) {
        Canvas fast(375, 667, 2), grouped(375, 667, 2);
        drawBusyBackground(fast);
        drawBusyBackground(grouped);
        // The shortcut path: the view is painted with its own alpha straight onto the background.
        view->setAlpha(alpha);
        paintView(*view, fast);
        // The reference path: the view is painted opaque into a group over the whole canvas, and
        // that group is then composited with the alpha.
        view->setAlpha(1);
        grouped.beginGroup();
        paintView(*view, grouped);
        grouped.endGroup(alpha);
        // Both canvases are flushed before their bytes are read.
        fast.flush();
        grouped.flush();
        // Compares every byte of both buffers, using stride times height, so padding bytes count
        // too. Any count above zero means the two paths differ.
        size_t bytes = static_cast<size_t>(fast.stride()) * fast.pixelHeight();
        int differing = 0;
        for (size_t i = 0; i < bytes; ++i) differing += fast.data()[i] != grouped.data()[i];
        EXPECT_EQ(differing, 0) << v.what << ", alpha " << alpha;
    }
}

// The cases cover whole, half-point and fractional frames, corners, clipping with and without a
// subview sticking out, and a shadow. They are named View0 to View7 by index.
INSTANTIATE_TEST_SUITE_P(
    Views, PainterFadeTest,
    ::testing::Values(FadingView{"a dimming layer over the window", {0, 0, 375, 667}},
                      FadingView{"a layer on half points", {10.5, 20.5, 100, 50}},
                      FadingView{"a layer between pixels", {10.3, 20.6, 100.2, 50.1}},
                      FadingView{"a layer with corners", {10, 20, 100, 50}, false, false, 8},
                      FadingView{"a clipping panel with a subview", {30, 40, 120, 60}, true, true, 10},
                      FadingView{"a clipping panel between pixels", {30.3, 40.7, 120.1, 60.2}, true, true},
                      FadingView{"a clipping panel with a shadow", {30, 40, 120, 60}, true, true, 0, true},
                      FadingView{"a panel whose subview reaches out", {30, 40, 120, 60}, false, true}),
    [](const auto& info) { return "View" + std::to_string(info.index); });

TEST_F(PainterTest, HiddenAndTransparentViewsAreNotDrawn) {
    auto hidden = ui::make<ui::View>(ui::Rect{0, 100, 50, 50});
    hidden->setBackgroundColor(ui::Color::black());
    hidden->setHidden(true);
    auto clear = ui::make<ui::View>(ui::Rect{100, 100, 50, 50});
    clear->setBackgroundColor(ui::Color::black());
    clear->setAlpha(0);
    root->addSubview(hidden);
    root->addSubview(clear);
    EXPECT_EQ(at(25, 125).r, 255);
    EXPECT_EQ(at(125, 125).r, 255);
    // Showing the hidden view turns its area black, which proves the earlier white came from
    // hiding and not from the view being misplaced.
    hidden->setHidden(false);
    EXPECT_EQ(at(25, 125).r, 0);
}

TEST_F(PainterTest, ScaleTransformShrinksAboutTheCentre) {
    auto box = ui::make<ui::View>(ui::Rect{100, 100, 100, 100});
    box->setBackgroundColor(ui::Color::black());
    box->setTransform(ui::Transform::scale(0.5));
    root->addSubview(box);
    // Scaling by 0.5 about the centre (150, 150) leaves the box at 125..175. So 110 and 190 read
    // white, and 130 and 160 read black.
    EXPECT_EQ(at(110, 110).r, 255);
    EXPECT_EQ(at(130, 130).r, 0);
    EXPECT_EQ(at(160, 160).r, 0);
    EXPECT_EQ(at(190, 190).r, 255);
}

TEST_F(PainterTest, ClippingCutsChildrenAtTheBounds) {
    auto parent = ui::make<ui::View>(ui::Rect{100, 100, 50, 50});
    auto child = ui::make<ui::View>(ui::Rect{25, 25, 50, 50});
    child->setBackgroundColor(ui::Color::black());
    parent->addSubview(child);
    root->addSubview(parent);
    // The child sits at 125..175 in the window, past the parent's 100..150, so point 160 is black
    // only while the parent does not clip.
    EXPECT_EQ(at(160, 160).r, 0);  // not clipped: the child pokes out
    parent->setClipsToBounds(true);
    EXPECT_EQ(at(160, 160).r, 255);
    EXPECT_EQ(at(140, 140).r, 0);
}

TEST_F(PainterTest, BoundsOriginScrollsTheChildren) {
    auto parent = ui::make<ui::View>(ui::Rect{0, 100, 200, 200});
    auto child = ui::make<ui::View>(ui::Rect{0, 100, 200, 20});
    child->setBackgroundColor(ui::Color::black());
    parent->addSubview(child);
    root->addSubview(parent);
    EXPECT_EQ(at(10, 210).r, 0);
    // A bounds origin of y 100 shifts the children up by 100 points. The child moves from 200..220
    // to 100..120 in the window.
    parent->setBounds({0, 100, 200, 200});
    EXPECT_EQ(at(10, 210).r, 255);
    EXPECT_EQ(at(10, 110).r, 0);
}

TEST_F(PainterTest, BorderIsDrawnOverTheContent) {
    auto box = ui::make<ui::View>(ui::Rect{100, 100, 50, 50});
    box->setBackgroundColor(ui::Color::white());
    box->setBorderWidth(2);
    box->setBorderColor(ui::Color::rgb(0, 0, 255));
    auto child = ui::make<ui::View>(ui::Rect{0, 0, 50, 50});
    child->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    box->addSubview(child);
    root->addSubview(box);
    // The red child covers the whole box, yet point 100.5, inside the 2-point border, reads pure
    // blue. So the border is drawn after the subviews.
    Pixel edge = at(100.5, 125);
    EXPECT_EQ(edge.b, 255);
    EXPECT_EQ(edge.r, 0);
    EXPECT_EQ(at(125, 125).r, 255);
}

struct LabelAlignCase {
    ui::TextAlignment alignment;
    // Four 15-point characters make ink 60 points wide. Aligned left, the centre is at 30;
    // centred, at 100; aligned right, at 200 - 30 = 170.
    double center;  // expected ink centre in points, within a 200-point label
};

class PainterLabelTest : public PainterTest, public ::testing::WithParamInterface<LabelAlignCase> {};

TEST_P(PainterLabelTest, LabelTextSitsInItsFrameByAlignment) {
    auto label = ui::make<ui::Label>(ui::Rect{50, 200, 200, 30});
    label->setText("社保查询");
    label->setFont(ui::Font::system(15));
    label->setTextAlignment(GetParam().alignment);
    root->addSubview(label);
    // The ink is measured from the label's own corner, so halving gives points inside the label. A
    // vertical centre of 15 is the middle of its 30-point height.
    auto ink = inkIn(label->frame());
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.centerX() / 2, GetParam().center, 3);
    EXPECT_NEAR(ink.centerY() / 2, 15, 3);
    EXPECT_NEAR(ink.width() / 2.0, 60, 4);  // four characters of 15 points
}

INSTANTIATE_TEST_SUITE_P(Alignments, PainterLabelTest,
                         ::testing::Values(LabelAlignCase{ui::TextAlignment::Left, 30},
                                           LabelAlignCase{ui::TextAlignment::Center, 100},
                                           LabelAlignCase{ui::TextAlignment::Right, 170}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PainterTest, LabelDrawsInItsTextColour) {
    auto label = ui::make<ui::Label>(ui::Rect{50, 200, 200, 30});
    label->setText("正常参保");
    label->setTextColor(ui::Color::rgb(17, 165, 0));
    root->addSubview(label);
    paint();
    int green = 0;
    // Rows 400..459 and columns 100..499 are points 200..230 and 50..250, the label's frame in
    // pixels. Each pixel near the text colour (17, 165, 0) is counted.
    for (int y = 400; y < 460; ++y) {
        for (int x = 100; x < 500; ++x) {
            Pixel p = canvas->pixel(x, y);
            if (p.r < 30 && p.g > 150 && p.b < 30) ++green;
        }
    }
    EXPECT_GT(green, 50);
}

TEST_F(PainterTest, ButtonShowsTitleAndBackgroundImageOfItsState) {
    auto button = ui::make<ui::Button>(ui::Rect{50, 300, 200, 40});
    button->setBackgroundImage(ui::Image::named("green.png"));
    button->setTitle("登录");
    button->setTitleColor(ui::Color::white());
    root->addSubview(button);
    // Point (60, 305) is near the button's top-left corner, away from the centred title. It reads
    // the image's green although the image is only 20 x 10, so the background image covers the
    // button.
    Pixel background = at(60, 305);
    EXPECT_EQ(background.g, 255);
    EXPECT_EQ(background.r, 0);
    // The title is white on green, centred.
    paint();
    int white = 0;
    double sumX = 0;
    // Rows 600..679 span the button's 300..340 points. Dividing the mean x of the white pixels by
    // 2 gives the title's centre in points, which should be 150, the button's middle.
    for (int y = 600; y < 680; ++y) {
        for (int x = 100; x < 500; ++x) {
            Pixel p = canvas->pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                ++white;
                sumX += x;
            }
        }
    }
    ASSERT_GT(white, 30);
    EXPECT_NEAR(sumX / white / 2, 150, 5);

    // A state without its own background image shows the normal one; a
    // missing image is a placeholder, not the normal one.
    button->setBackgroundImage(ui::Image::named("missing.png"), ui::Selected);
    button->setSelected(true);
    Pixel selected = at(60, 305);
    // Red close to green and above 150 rules out the normal background, whose red is 0.
    EXPECT_NEAR(selected.r, selected.g, 8);
    EXPECT_GT(selected.r, 150);
}

TEST_F(PainterTest, ButtonImageIsShownAtItsOwnSizeCentred) {
    auto button = ui::make<ui::Button>(ui::Rect{100, 300, 100, 40});
    button->setImage(ui::Image::named("green"));
    root->addSubview(button);
    // The 20 x 10 image centred in a 100 x 40 button covers 140..160 by 315..325. Points (150,
    // 320) and (141, 316) fall inside it; (105, 320) and (150, 302) fall outside.
    EXPECT_EQ(at(150, 320).g, 255);
    EXPECT_EQ(at(141, 316).g, 255);
    EXPECT_EQ(at(105, 320).r, 255);  // 20 x 10 image: the button's edges stay clear
    EXPECT_EQ(at(150, 302).r, 255);
}

TEST_F(PainterTest, PressedButtonIsDimmed) {
    auto button = ui::make<ui::Button>(ui::Rect{100, 300, 100, 40});
    button->setBackgroundImage(ui::Image::named("green"));
    root->addSubview(button);
    EXPECT_EQ(at(150, 320).r, 0);
    button->setHighlighted(true);
    Pixel pressed = at(150, 320);
    // Red above 100 where the image was pure green means white now shows through the dimmed image.
    EXPECT_GT(pressed.r, 100);  // green over white at less than full alpha
}

TEST_F(PainterTest, TextFieldShowsPlaceholderThenTextAndCaretWhileEditing) {
    auto field = ui::make<ui::TextField>(ui::Rect{20, 100, 300, 40});
    field->setPlaceholder("请输入身份证号");
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    root->addSubview(field);
    // Counts caret-blue pixels over the field. Rows 200..279 and columns 40..639 are the field's
    // 100..140 by 20..320 points.
    auto blue = [&] {
        paint();
        int n = 0;
        for (int y = 200; y < 280; ++y) {
            for (int x = 40; x < 640; ++x) {
                Pixel p = canvas->pixel(x, y);
                if (p.b > 200 && p.r < 60 && p.g > 80 && p.g < 160) ++n;
            }
        }
        return n;
    };
    auto placeholder = inkIn(field->frame().insetBy(2, 2));
    ASSERT_TRUE(placeholder.any());
    // Before the field is first responder, no caret is drawn.
    EXPECT_EQ(blue(), 0);

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_GT(blue(), 20);
    field->insertText("张三");
    auto typed = inkIn(field->frame().insetBy(2, 2));
    // Two typed characters take less width than the placeholder's seven.
    EXPECT_LT(typed.width(), placeholder.width());
    // The caret follows the text: after it, not at the start.
    paint();
    int caretX = -1;
    // Scans row 240, the field's middle at point 120, from the left. The first caret-blue pixel
    // found marks the caret.
    for (int x = 40; x < 640 && caretX < 0; ++x) {
        Pixel p = canvas->pixel(x, 240);
        if (p.b > 200 && p.r < 60 && p.g > 80 && p.g < 160) caretX = x;
    }
    // Expects the caret at point 61, past the typed text rather than at the field's start, within
    // 3 points.
    EXPECT_NEAR(caretX / 2.0, 20 + 7 + 34, 3);
    field->resignFirstResponder();
    EXPECT_EQ(blue(), 0);
}

// The secure text has five characters, so it is expected to draw the same ink as five bullets, and
// different ink from the same text drawn plainly.
TEST_F(PainterTest, SecureTextIsDrawnAsDots) {
    auto secure = ui::make<ui::TextField>(ui::Rect{20, 100, 300, 40});
    secure->setSecureTextEntry(true);
    secure->setText("密码abc");
    auto dots = ui::make<ui::TextField>(ui::Rect{20, 200, 300, 40});
    dots->setText("\u2022\u2022\u2022\u2022\u2022");
    auto plain = ui::make<ui::TextField>(ui::Rect{20, 300, 300, 40});
    plain->setText("密码abc");
    root->addSubview(secure);
    root->addSubview(dots);
    root->addSubview(plain);
    auto a = inkIn(secure->frame());
    auto b = inkIn(dots->frame());
    auto c = inkIn(plain->frame());
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.width(), b.width());
    EXPECT_NE(a.count, c.count);
}

TEST_F(PainterTest, ImageViewContentModes) {
    auto fill = ui::make<ui::ImageView>(ui::Rect{0, 100, 100, 100}, ui::Image::named("green.png"));
    auto center = ui::make<ui::ImageView>(ui::Rect{200, 100, 100, 100}, ui::Image::named("green.png"));
    center->setContentMode(ui::ContentMode::Center);
    auto fit = ui::make<ui::ImageView>(ui::Rect{0, 300, 100, 100}, ui::Image::named("green.png"));
    fit->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(fill);
    root->addSubview(center);
    root->addSubview(fit);
    paint();
    // The fill view (the default mode) covers all of its 100 x 100 frame, so its corner reads
    // green.
    EXPECT_EQ(at(5, 105).g, 255);
    EXPECT_EQ(at(5, 105).r, 0);
    // Centered, the 20 x 10 image covers 240..260 by 145..155. Point (250, 150) is green; (205,
    // 105) is white.
    EXPECT_EQ(at(250, 150).r, 0);
    EXPECT_EQ(at(205, 105).r, 255);   // 20 x 10 at the centre only
    // Aspect-fit scales the 2:1 image to 100 x 50 and centres it vertically at y 325..375. Point
    // 350 is inside the band; point 310 is above it.
    EXPECT_EQ(at(50, 350).r, 0);
    EXPECT_EQ(at(50, 310).r, 255);    // 100 x 50 band in the middle
}

// Page dots sit centred in the control, 16 points apart; the current page's
// dot has its own colour and follows the current page.
TEST_F(PainterTest, PageControlDrawsADotPerPageWithTheCurrentOneMarked) {
    auto dots = ui::make<ui::PageControl>(ui::Rect{100, 300, 100, 37});
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->setCurrentPageIndicatorTintColor(ui::Color::rgb(99, 205, 50));
    dots->setPageIndicatorTintColor(ui::Color::rgb(128, 128, 128));
    root->addSubview(dots);
    // Dot centres: 150 - 24, -8, +8, +24 across, 318.5 down.
    const double xs[] = {126, 142, 158, 174};
    // Row 318.5 is the vertical middle of the control, 300 + 37 / 2.
    auto colourAt = [&](double x) {
        Pixel p = at(x, 318.5);
        return std::vector<int>{p.r, p.g, p.b};
    };
    // Moves the current page through all four values, and each time checks that only that dot has
    // the current colour.
    for (int page = 0; page < 4; ++page) {
        dots->setCurrentPage(page);
        for (int i = 0; i < 4; ++i) {
            std::vector<int> expected = i == page ? std::vector<int>{99, 205, 50} : std::vector<int>{128, 128, 128};
            EXPECT_EQ(colourAt(xs[i]), expected) << "page " << page << ", dot " << i;
        }
    }
    // Between the dots and beyond them the root shows.
    EXPECT_EQ(colourAt(134), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(colourAt(115), (std::vector<int>{255, 255, 255}));
    // One page with hidesForSinglePage: no dot.
    dots->setNumberOfPages(1);
    dots->setHidesForSinglePage(true);
    EXPECT_EQ(colourAt(150), (std::vector<int>{255, 255, 255}));
}

TEST_F(PainterTest, MissingImageIsAPlaceholderBox) {
    auto view = ui::make<ui::ImageView>(ui::Rect{0, 100, 100, 60}, ui::Image::named("pic1.png"));
    root->addSubview(view);
    Pixel p = at(30, 120);
    // A red below 240 and close to blue: a greyish box rather than the white root or a coloured
    // image.
    EXPECT_LT(p.r, 240);
    EXPECT_NEAR(p.r, p.b, 8);
}

TEST_F(PainterTest, ActivityIndicatorDrawsOnlyWhileAnimating) {
    auto spinner = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    spinner->setFrame({100, 100, 37, 37});
    root->addSubview(spinner);
    // Before animating, the spinner leaves no ink in its frame.
    EXPECT_FALSE(inkIn(spinner->frame()).any());
    spinner->startAnimating();
    // The low threshold of 10 also counts faint spokes.
    auto ink = inkIn(spinner->frame(), 10);
    ASSERT_TRUE(ink.any());
    // Spokes all around, filling most of the indicator's square.
    EXPECT_GT(ink.width(), 0.8 * 37 * 2);
    EXPECT_GT(ink.maxY - ink.minY, 0.8 * 37 * 2);
    // Pixel 237 is point 118.5, the centre of the 100..137 frame. It stays white because the
    // spokes leave the middle empty.
    EXPECT_EQ(canvas->pixel(237, 237).r, 255);
}

TEST_F(PainterTest, DrawingChangesNothingInTheModel) {
    auto button = ui::make<ui::Button>(ui::Rect{100, 300, 100, 40});
    button->setTitle("确定");
    root->addSubview(button);
    paint();  // lays out
    // The first paint may lay views out. If the generation does not change across a second paint,
    // drawing alone marks nothing for redisplay.
    auto generation = ui::displayGeneration();
    paint();
    EXPECT_EQ(ui::displayGeneration(), generation);
}

TEST_F(PainterTest, SnapshotHasTheScreenSizeInPixels) {
    auto path = dir / "snapshot.png";
    ASSERT_TRUE(writeSnapshot(*window, 2, path.string()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // 375 x 667 points at scale 2 make a 750 x 1334 pixel PNG.
    EXPECT_EQ(cairo_image_surface_get_width(png), 750);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1334);
    cairo_surface_destroy(png);
    // A path in a directory that does not exist makes writeSnapshot return false.
    EXPECT_FALSE(writeSnapshot(*window, 2, (dir / "no" / "such" / "x.png").string()));
}

TEST_F(PainterTest, PangoMeasurerSizesLabels) {
    installTextMeasurer();
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, 0, 0});
    label->setText("社保查询");
    label->setFont(ui::Font::system(15));
    ui::Size fits = label->sizeThatFits({0, 0});
    // Four 15-point characters measure exactly 60 points.
    EXPECT_EQ(fits.width, 60);
    EXPECT_GE(fits.height, 15);
    label->setNumberOfLines(0);
    // A 31-point width holds at most two 15-point characters per line, so the four wrap onto at
    // least two lines; the minus 1 allows for rounding.
    ui::Size wrapped = label->sizeThatFits({31, 0});
    EXPECT_LE(wrapped.width, 31);
    EXPECT_GE(wrapped.height, 2 * fits.height - 1);
    // Resets the measurer so tests that run later are not affected by it.
    ui::setTextMeasurer(nullptr);
}


struct AccessoryCase {
    ui::CellAccessoryType type;
    bool drawn;
};

class PainterAccessoryTest : public PainterTest, public ::testing::WithParamInterface<AccessoryCase> {};

TEST_P(PainterAccessoryTest, CellAccessoryIsDrawnAtTheRight) {
    auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
    cell->setFrame({0, 100, 375, 44});
    cell->setAccessoryType(GetParam().type);
    root->addSubview(cell);
    // Looks only at the rightmost 40 points of the 44-point row, leaving out its last point row,
    // with a darkness threshold of 20.
    EXPECT_EQ(inkIn({335, 100, 40, 43}, 20).any(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Accessories, PainterAccessoryTest,
                         ::testing::Values(AccessoryCase{ui::CellAccessoryType::None, false},
                                           AccessoryCase{ui::CellAccessoryType::DisclosureIndicator, true},
                                           AccessoryCase{ui::CellAccessoryType::Checkmark, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PainterTest, PressedRowIsGreyOverItsBackgroundAndUnderItsText) {
    auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
    cell->setFrame({0, 100, 375, 44});
    cell->setBackgroundView(ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named("green.png")));
    cell->textLabel()->setText("缴费单位");
    root->addSubview(cell);
    auto blackText = [&] {
        paint();
        int n = 0;
        // Rows 200..287 and columns 0..399 cover the cell's 100..144 by 0..200 points, where the
        // label's text lies.
        for (int y = 200; y < 288; ++y)
            for (int x = 0; x < 400; ++x) {
                Pixel p = canvas->pixel(x, y);
                if (p.r < 60 && p.g < 60 && p.b < 60) ++n;
            }
        return n;
    };
    EXPECT_EQ(at(300, 122).g, 255);
    int plain = blackText();
    EXPECT_GT(plain, 50);
    cell->setHighlighted(true);
    Pixel grey = at(300, 122);
    // Highlighted, the row reads exactly 217 grey over the green background view.
    EXPECT_EQ(grey.r, 217);
    EXPECT_EQ(grey.g, 217);
    // A count of dark pixels within 10% of the plain count shows the text is still drawn above the
    // grey.
    EXPECT_NEAR(blackText(), plain, plain / 10);  // the text is still on top
    // With no selection style, a highlighted row shows its background unchanged.
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    EXPECT_EQ(at(300, 122).g, 255);
}

TEST_F(PainterTest, AlertIsAPanelOverADimmedScreen) {
    auto alert = std::make_shared<ui::AlertView>("提示", "请输入身份证号", std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
    alert->show();
    // A point outside the panel: the white screen is darkened evenly, so red equals blue.
    Pixel corner = at(10, 600);
    EXPECT_LT(corner.r, 200);  // the white screen is dimmed
    EXPECT_EQ(corner.r, corner.b);
    auto panel = alert->panel()->frameInWindow();
    Pixel inside = at(panel.x() + 4, panel.midY());
    EXPECT_GT(inside.r, 230);  // the panel itself is light
    EXPECT_TRUE(inkIn(alert->titleLabel()->frameInWindow(), 100).any());
    alert->dismissWithClickedButtonIndex(0, false);
    // Once the alert is dismissed, the screen reads white again.
    EXPECT_EQ(at(10, 600).r, 255);
}

}  // namespace
}  // namespace render
