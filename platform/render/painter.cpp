#include "platform/render/painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/render/drawing_context.h"
#include "platform/render/images.h"
#include "platform/render/text.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace render {
namespace {

constexpr double kHiddenAlpha = 0.01;  // views below this are not drawn (nor hit)



bool namesBold(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos || lower.find("heavy") != std::string::npos;
}

TextAlign align(ui::TextAlignment a) {
    switch (a) {
    case ui::TextAlignment::Center: return TextAlign::Center;
    case ui::TextAlignment::Right: return TextAlign::Right;
    default: return TextAlign::Left;
    }
}

LineBreak lineBreak(ui::LineBreakMode mode) {
    switch (mode) {
    case ui::LineBreakMode::WordWrap: return LineBreak::WordWrap;
    case ui::LineBreakMode::CharWrap: return LineBreak::CharWrap;
    case ui::LineBreakMode::Clip: return LineBreak::Clip;
    case ui::LineBreakMode::TruncateHead: return LineBreak::TruncateHead;
    case ui::LineBreakMode::TruncateMiddle: return LineBreak::TruncateMiddle;
    default: return LineBreak::TruncateTail;
    }
}

TextStyle styleOf(const ui::Font& font, const ui::Color& color) {
    TextStyle style;
    style.size = font.size;
    style.bold = font.bold || namesBold(font.name);
    style.color = rgba(color);
    return style;
}

// The rectangle an image of `w` x `h` points takes in `box` for `mode`.
Rect placeImage(const Rect& box, double w, double h, ui::ContentMode mode) {
    if (w <= 0 || h <= 0) return box;
    switch (mode) {
    case ui::ContentMode::ScaleToFill: return box;
    case ui::ContentMode::Center:
        return {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
    case ui::ContentMode::AspectFit:
    case ui::ContentMode::AspectFill: {
        double sx = box.width / w, sy = box.height / h;
        double s = mode == ui::ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return {box.x + (box.width - w * s) / 2, box.y + (box.height - h * s) / 2, w * s, h * s};
    }
    }
    return box;
}

void drawImageIn(Canvas& canvas, const std::string& name, const Rect& box, ui::ContentMode mode) {
    double w = 0, h = 0;
    if (!ImageStore::shared().size(name, w, h)) {
        canvas.drawImage(name, box);  // the placeholder fills the view
        return;
    }
    Rect placed = placeImage(box, w, h, mode);
    canvas.save();
    canvas.clip(box);
    canvas.drawImage(name, placed);
    canvas.restore();
}

void drawLabel(const ui::Label& label, Canvas& canvas, const Rect& box) {
    TextStyle style = styleOf(label.font(), label.textColor());
    style.align = align(label.textAlignment());
    style.numberOfLines = label.numberOfLines();
    style.lineBreak = lineBreak(label.lineBreakMode());
    canvas.drawText(label.text(), box, style);
}

// The content mode an image view's image is drawn with: a button shows its
// image at the image's own size, shrunk only when the button is smaller.
ui::ContentMode drawnContentMode(const ui::ImageView& view, const Rect& box) {
    ui::ContentMode mode = view.contentMode();
    if (auto parent = std::dynamic_pointer_cast<ui::Button>(view.superview())) {
        if (parent->imageView().get() == &view) {
            double w = 0, h = 0;
            if (ImageStore::shared().size(view.currentImage().name, w, h) && w <= box.width && h <= box.height) {
                mode = ui::ContentMode::Center;
            }
        }
    }
    return mode;
}

void drawImageView(const ui::ImageView& view, Canvas& canvas, const Rect& box) {
    const ui::Image& image = view.currentImage();
    if (image.empty()) return;
    drawImageIn(canvas, image.name, box, drawnContentMode(view, box));
}

void drawTextField(const ui::TextField& field, Canvas& canvas, const Rect& box) {
    double inset = 0;
    switch (field.borderStyle()) {
    case ui::TextBorderStyle::None: break;
    case ui::TextBorderStyle::Line:
        canvas.strokeRect(box, {0, 0, 0, 1}, 1);
        inset = 4;
        break;
    case ui::TextBorderStyle::Bezel:
        canvas.strokeRect(box, Rgba::gray(150), 1);
        inset = 4;
        break;
    case ui::TextBorderStyle::RoundedRect:
        if (field.backgroundColor().isClear()) canvas.fillRect(box, Rgba::gray(255), 5);
        canvas.strokeRect(box, Rgba::gray(204), 0.5, 5);
        inset = 7;
        break;
    }
    Rect textBox{box.x + inset, box.y, std::max(0.0, box.width - 2 * inset), box.height};
    TextStyle style = styleOf(field.font(), field.textColor());
    style.align = align(field.textAlignment());
    style.lineBreak = LineBreak::Clip;
    std::string shown = field.displayText();
    bool editing = field.isFirstResponder();
    double textWidth = 0;
    canvas.save();
    canvas.clip(textBox);
    if (shown.empty()) {
        if (!field.placeholder().empty()) {
            TextStyle placeholder = style;
            placeholder.color = {199, 199, 205, 1};
            placeholder.lineBreak = LineBreak::TruncateTail;
            canvas.drawText(field.placeholder(), textBox, placeholder);
        }
    } else {
        textWidth = measureText(shown, TextStyle{style.size, style.bold, style.color, TextAlign::Left, 1,
                                                 LineBreak::Clip},
                                0)
                        .width;
        Rect line = textBox;
        // While typing, a text longer than the field shows its end.
        if (editing && textWidth > textBox.width) {
            line.x = textBox.maxX() - textWidth;
            line.width = textWidth;
            style.align = TextAlign::Left;
        } else if (textWidth > textBox.width) {
            line.width = textWidth;
            style.align = TextAlign::Left;
        }
        canvas.drawText(shown, line, style);
    }
    canvas.restore();
    if (editing) {
        double width = std::min(textWidth, textBox.width);
        double x = textBox.x + width;
        if (style.align == TextAlign::Center && textWidth <= textBox.width) x = textBox.x + (textBox.width + width) / 2;
        if (style.align == TextAlign::Right && textWidth <= textBox.width) x = textBox.maxX();
        double h = std::min(box.height - 4, field.font().size * 1.2);
        x = std::clamp(x + 1, box.x + 1, box.maxX() - 1);
        canvas.fillRect({x - 1, box.y + (box.height - h) / 2, 2, h}, {0, 122, 255, 1});
    }
}

void drawTextView(const ui::TextView& view, Canvas& canvas, const Rect& box) {
    TextStyle style = styleOf(view.font(), view.textColor());
    style.align = align(view.textAlignment());
    style.numberOfLines = 0;
    style.lineBreak = LineBreak::WordWrap;
    const double mx = ui::TextView::kHorizontalMargin, my = ui::TextView::kVerticalMargin;
    Rect inner{box.x + mx, box.y + my, std::max(0.0, box.width - 2 * mx), std::max(0.0, box.height - 2 * my)};
    Size size = measureText(view.text(), style, inner.width);
    // The text scrolls under the view's top: drawn moved up by the offset.
    double top = inner.y - view.contentOffset().y;
    canvas.save();
    canvas.clip(box);
    canvas.drawText(view.text(), {inner.x, top, inner.width, size.height}, style);
    canvas.restore();
}

void drawActivityIndicator(const ui::ActivityIndicatorView& view, Canvas& canvas, const Rect& box) {
    double side = std::min(box.width, box.height);
    if (side <= 0) return;
    double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    double outer = side / 2, inner = side / 4.2;
    double width = std::max(1.5, side / 11);
    Rgba color = rgba(view.color());
    const int spokes = 12;
    for (int i = 0; i < spokes; ++i) {
        double angle = -M_PI / 2 + i * 2 * M_PI / spokes;
        double fade = 1.0 - 0.75 * i / (spokes - 1);
        double c = std::cos(angle), s = std::sin(angle);
        canvas.line(cx + c * inner, cy + s * inner, cx + c * (outer - width / 2), cy + s * (outer - width / 2),
                    color.withAlpha(color.a * fade), width);
    }
}

// Page dots: 7 points wide, 16 apart, centred in the control; the current
// page's dot in its own colour.
void drawPageControl(const ui::PageControl& dots, Canvas& canvas, const Rect& box) {
    int pages = dots.numberOfPages();
    if (pages <= 0 || (pages == 1 && dots.hidesForSinglePage())) return;
    constexpr double kDot = 7, kPitch = 16;
    double x = box.x + (box.width - (pages - 1) * kPitch - kDot) / 2;
    double y = box.y + (box.height - kDot) / 2;
    for (int i = 0; i < pages; ++i, x += kPitch) {
        bool current = i == dots.currentPage();
        Rgba color = rgba(current ? dots.currentPageIndicatorTintColor() : dots.pageIndicatorTintColor());
        canvas.fillEllipse({x, y, kDot, kDot}, color);
    }
}

// A custom button that has no look of its own for the pressed state shows
// its parts dimmed while pressed.
bool dimsWhenPressed(const ui::View& view) {
    auto* button = dynamic_cast<const ui::Button*>(&view);
    if (!button || !button->isHighlighted()) return false;
    unsigned pressed = ui::Highlighted;
    return button->image(pressed) == button->image(ui::Normal) &&
           button->backgroundImage(pressed) == button->backgroundImage(ui::Normal) &&
           button->titleColor(pressed) == button->titleColor(ui::Normal);
}

// The grey of a pressed or selected row, for cells without a view of their own for it.
const ui::TableViewCell* cellShowingSelection(const ui::View& view) {
    auto* cell = dynamic_cast<const ui::TableViewCell*>(&view);
    if (!cell || !(cell->isSelected() || cell->isHighlighted())) return nullptr;
    if (cell->selectionStyle() == ui::CellSelectionStyle::None || cell->selectedBackgroundView()) return nullptr;
    return cell;
}

void drawSelection(Canvas& canvas, const Rect& box) { canvas.fillRect(box, Rgba::gray(217)); }

// The standard accessories at the right of a cell: a grey chevron or a check mark.
void drawAccessory(const ui::TableViewCell& cell, Canvas& canvas, const Rect& box) {
    if (cell.accessoryView()) return;
    double cx = box.maxX() - 15 - 4, cy = box.y + box.height / 2;
    switch (cell.accessoryType()) {
    case ui::CellAccessoryType::DisclosureIndicator:
    case ui::CellAccessoryType::DetailDisclosureButton: {
        double xy[] = {cx - 3.5, cy - 6.5, cx + 3, cy, cx - 3.5, cy + 6.5};
        canvas.polyline(xy, 3, {199, 199, 204, 1}, 2);
        break;
    }
    case ui::CellAccessoryType::Checkmark: {
        double xy[] = {cx - 7, cy, cx - 2.5, cy + 4.5, cx + 5, cy - 5.5};
        canvas.polyline(xy, 3, {0, 122, 255, 1}, 2);
        break;
    }
    case ui::CellAccessoryType::None: break;
    }
}

// A thin line under the navigation bar and over the tab bar, as the bars have.
void drawBarEdge(const ui::View& view, Canvas& canvas, const Rect& box) {
    std::string name = view.className();
    Rgba hairline{0, 0, 0, 0.3};
    if (view.isKindOfClass("NavigationBar") || name == "NavigationBar") {
        canvas.fillRect({box.x, box.maxY() - 0.5, box.width, 0.5}, hairline);
    } else if (view.isKindOfClass("TabBar") || name == "TabBar") {
        canvas.fillRect({box.x, box.y, box.width, 0.5}, hairline);
    }
}

std::vector<ContentPainter>& contentPainters() {
    static std::vector<ContentPainter> painters;
    return painters;
}

// Whether drawContent may draw anything for `view`.
bool mayDrawContent(const ui::View& view) {
    return !contentPainters().empty() || dynamic_cast<const ui::Label*>(&view) ||
           dynamic_cast<const ui::TextField*>(&view) || dynamic_cast<const ui::TextView*>(&view) ||
           dynamic_cast<const ui::ImageView*>(&view) || dynamic_cast<const ui::ActivityIndicatorView*>(&view) ||
           dynamic_cast<const ui::PageControl*>(&view);
}

void drawContent(const ui::View& view, Canvas& canvas, const Rect& box) {
    for (const auto& painter : contentPainters()) {
        if (painter(view, canvas, box)) return;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) {
        drawLabel(*label, canvas, box);
    } else if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        drawTextField(*field, canvas, box);
    } else if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) {
        drawTextView(*textView, canvas, box);
    } else if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) {
        drawImageView(*image, canvas, box);
    } else if (auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view)) {
        drawActivityIndicator(*spinner, canvas, box);
    } else if (auto* dots = dynamic_cast<const ui::PageControl*>(&view)) {
        drawPageControl(*dots, canvas, box);
    }
}

// Signal dots and a battery in the top bar, in the bar's style colour.
// A soft shadow: the shape, moved by the offset, drawn as layers that grow
// by one point each out to the blur radius, so the edge fades out.
void drawShadow(const ui::View& view, Canvas& canvas, const Rect& box) {
    const ui::Shadow& shadow = view.shadow();
    if (!shadow.isVisible()) return;
    ui::Rect shape = shadow.path ? *shadow.path : ui::Rect{box.x, box.y, box.width, box.height};
    double corner = shadow.path ? 0 : view.cornerRadius();
    int layers = std::max(1, static_cast<int>(std::ceil(shadow.radius)));
    Rgba color = rgba(shadow.color);
    color.a = std::clamp(color.a * shadow.opacity, 0.0, 1.0) / layers;
    for (int i = layers; i >= 1; --i) {
        double grow = shadow.radius * i / layers - shadow.radius / 2;
        Rect layer{shape.x() + shadow.offset.width - grow, shape.y() + shadow.offset.height - grow,
                   shape.width() + 2 * grow, shape.height() + 2 * grow};
        if (layer.empty()) continue;
        canvas.fillRect(layer, color, std::max(0.0, corner + grow));
    }
}

void drawStatusBar(Canvas& canvas, double width) {
    Rgba ink = ui::Window::statusBarStyle() == ui::StatusBarStyle::LightContent ? Rgba::gray(255) : Rgba::gray(0);
    for (int i = 0; i < 5; ++i) canvas.fillEllipse({6.0 + i * 6.5, 7, 5.5, 5.5}, ink);
    Rect battery{width - 32, 6, 24, 8.5};
    canvas.strokeRect(battery, ink, 1, 2);
    canvas.fillRect({battery.x + 2, battery.y + 2, battery.width - 4, battery.height - 4}, ink, 1);
    canvas.fillRect({battery.maxX() + 0.5, battery.y + 2.5, 1.5, 3.5}, ink);
}

}  // namespace

void addContentPainter(ContentPainter painter) { contentPainters().push_back(std::move(painter)); }

namespace {

// A drawing context that only notes whether a view's own drawing draws.
class ProbeDrawingContext final : public ui::DrawingContext {
public:
    explicit ProbeDrawingContext(double scale) : scale_(scale) {}
    bool drew = false;

    double scale() const override { return scale_; }
    void save() override {}
    void restore() override {}
    void clip(const ui::Rect&) override {}
    void fillRect(const ui::Rect&, const ui::Color&, double) override { drew = true; }
    void strokeRect(const ui::Rect&, const ui::Color&, double, double) override { drew = true; }
    void fillEllipse(const ui::Rect&, const ui::Color&) override { drew = true; }
    void strokeEllipse(const ui::Rect&, const ui::Color&, double) override { drew = true; }
    void line(ui::Point, ui::Point, const ui::Color&, double) override { drew = true; }
    void fillPolygon(const std::vector<ui::Point>&, const ui::Color&) override { drew = true; }
    void drawText(const std::string&, const ui::Rect&, const ui::Font&, const ui::Color&, ui::TextAlignment) override {
        drew = true;
    }
    void drawBitmap(const ui::Bitmap&, const ui::Rect&) override { drew = true; }

private:
    double scale_;
};

// Whether all `view` paints is its background colour over its square box:
// no subviews, shadow, border, corners, content or drawing of its own (a
// dimming layer fading out).
bool paintsOnlyBackground(const ui::View& view, const Rect& box, double scale) {
    if (!view.subviews().empty() || view.shadow().isVisible() || view.cornerRadius() > 0) return false;
    if (view.borderWidth() > 0 && view.borderColor().a > 0) return false;
    if (mayDrawContent(view) || dynamic_cast<const ui::TableViewCell*>(&view)) return false;
    if (view.isKindOfClass("NavigationBar") || view.isKindOfClass("TabBar") || view.className() == "NavigationBar" ||
        view.className() == "TabBar")
        return false;
    ProbeDrawingContext probe(scale);
    view.draw(probe, ui::Rect{0, 0, box.width, box.height});
    return !probe.drew;
}

}  // namespace

void paintView(const ui::View& view, Canvas& canvas) {
    if (view.isHidden() || view.alpha() < kHiddenAlpha) return;
    ui::Rect frame = view.frame();
    Rect box{0, 0, frame.width(), frame.height()};
    canvas.save();
    ui::Transform t = view.transform();
    if (!t.isIdentity()) canvas.scaleAbout(t.scaleX, t.scaleY, frame.midX(), frame.midY());
    canvas.translate(frame.x(), frame.y());
    bool group = view.alpha() < 1;
    // A half-transparent view that paints only its background on whole
    // pixels (a dimming layer fading out over the whole window) is painted
    // with its alpha at once: the same pixels, without a window-sized group.
    if (group && paintsOnlyBackground(view, box, canvas.scale()) &&
        canvas.fillRectWithAlpha(box, rgba(view.backgroundColor()), view.alpha())) {
        canvas.restore();
        return;
    }
    // A view that clips paints nothing outside its box but its shadow: its
    // group covers only the box's pixels (a small panel fading in over the
    // window does not take a window-sized group).
    if (group && view.clipsToBounds() && !view.shadow().isVisible()) canvas.clipToPixelsOf(box);
    if (group) canvas.beginGroup();

    double radius = view.cornerRadius();
    drawShadow(view, canvas, box);
    canvas.fillRect(box, rgba(view.backgroundColor()), radius);
    if (view.clipsToBounds()) {
        canvas.save();
        canvas.clip(box, radius);
    }
    drawContent(view, canvas, box);
    {
        CanvasDrawingContext context(canvas);
        view.draw(context, ui::Rect{0, 0, box.width, box.height});
    }
    if (!view.subviews().empty()) {
        bool dim = dimsWhenPressed(view);
        if (dim) canvas.beginGroup();
        canvas.save();
        ui::Rect bounds = view.bounds();
        canvas.translate(-bounds.x(), -bounds.y());
        const ui::TableViewCell* selection = cellShowingSelection(view);
        if (selection && !selection->backgroundView()) drawSelection(canvas, box);
        for (const auto& sub : view.subviews()) {
            paintView(*sub, canvas);
            // The selection lies over the row's background, under its content.
            if (selection && sub == selection->backgroundView()) drawSelection(canvas, box);
        }
        canvas.restore();
        if (dim) canvas.endGroup(0.45);
    }
    if (auto* cell = dynamic_cast<const ui::TableViewCell*>(&view)) drawAccessory(*cell, canvas, box);
    drawBarEdge(view, canvas, box);
    if (view.clipsToBounds()) canvas.restore();
    canvas.strokeRect(box, rgba(view.borderColor()), view.borderWidth(), radius);

    if (group) canvas.endGroup(view.alpha());
    canvas.restore();
}

void paintWindow(ui::Window& window, Canvas& canvas) {
    window.layoutIfNeeded();
    // A frame: the pictures it draws are the ones on the screen; the store
    // lets go of the others when it ends.
    ImageStore::shared().beginFrame();
    canvas.clear({0, 0, 0, 1});
    paintView(window, canvas);
    if (!window.isHidden()) drawStatusBar(canvas, window.bounds().width());
    ImageStore::shared().endFrame();
}

Rect imageRectInView(const ui::ImageView& view) {
    const ui::Image& image = view.currentImage();
    double w = 0, h = 0;
    if (image.empty() || !ImageStore::shared().size(image.name, w, h)) return {};
    Rect box{0, 0, view.frame().width(), view.frame().height()};
    return placeImage(box, w, h, drawnContentMode(view, box));
}

bool writeSnapshot(ui::Window& window, double scale, const std::string& path) {
    ui::Rect bounds = window.bounds();
    Canvas canvas(bounds.width(), bounds.height(), scale);
    paintWindow(window, canvas);
    // Snapshots are written after every step of a script: fast compression.
    return canvas.writePng(path, 1);
}

ui::Size PangoTextMeasurer::measure(const std::string& text, const ui::Font& font, double maxWidth,
                                    int numberOfLines) {
    TextStyle style = styleOf(font, {0, 0, 0, 1});
    style.numberOfLines = numberOfLines;
    style.lineBreak = LineBreak::WordWrap;
    Size size = measureText(text, style, maxWidth);
    // Whole points up, as the phone rounds a fitting size.
    return {std::ceil(size.width - 1e-6), std::ceil(size.height - 1e-6)};
}

void installTextMeasurer() { ui::setTextMeasurer(std::make_shared<PangoTextMeasurer>()); }

}  // namespace render
