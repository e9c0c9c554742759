/*
 * ImageView draws a still image, a highlighted image or a cycling list of animation frames, and
 * currentImage picks which one. Each setter stores its value and asks for a redraw only when the
 * value changed. While animating, a repeating timer held in frameTimer_ advances frame_, and
 * isAnimating simply reports whether that timer exists. ActivityIndicatorView keeps a style, a
 * colour and a running flag, and it ties its visibility to that flag.
 */
#include "platform/ui/image_view.h"

#include "platform/base/timer.h"
#include "platform/ui/display.h"

namespace ui {

ImageView::ImageView(Rect frame, Image image) : View(frame), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image) {
    // Equal values return early, so setting the same image again costs no redraw.
    if (image == image_) return;
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
    if (image == highlightedImage_) return;
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

ImageView::~ImageView() {
    // The timer is stopped here so that it does not keep firing for a view that no longer exists.
    if (frameTimer_) frameTimer_->invalidate();
}

const Image& ImageView::currentImage() const {
    // The bounds check makes an out-of-range frame_ fall back to the still image instead of
    // indexing past the end.
    if (frameTimer_ && frame_ < animationImages_.size()) return animationImages_[frame_];
    return highlighted_ && !highlightedImage_.empty() ? highlightedImage_ : image_;
}

void ImageView::setAnimationImages(std::vector<Image> images) {
    // The timer captured the old image count and step, so a running animation is stopped and
    // restarted with the new list, beginning again at frame 0.
    bool running = isAnimating();
    stopAnimating();
    animationImages_ = std::move(images);
    if (running) startAnimating();
}

void ImageView::showFrame(size_t frame) {
    if (frame == frame_) return;
    frame_ = frame;
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    if (frameTimer_ || animationImages_.empty()) return;
    size_t count = animationImages_.size();
    // A positive duration is split evenly across the images: 1.2 s over 6 images gives a 0.2 s
    // step. Otherwise the cycle lasts count/30 s, so each image shows for 1/30 s (6 images: a 0.2
    // s cycle, about 0.033 s per image).
    double step = (animationDuration_ > 0 ? animationDuration_ : count / 30.0) / count;
    auto weak = weakSelf<ImageView>();
    frame_ = 0;
    setNeedsDisplay();
    // The callback holds only a weak reference, so the timer does not keep the view alive, and it
    // cancels itself once the view is gone.
    frameTimer_ = platform::Timer::scheduled(step, true, [weak, count](platform::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        // The modulo wraps the cycle: with 4 images, frame 3 is followed by frame 0.
        self->showFrame((self->frame_ + 1) % count);
    });
}

void ImageView::stopAnimating() {
    if (!frameTimer_) return;
    frameTimer_->invalidate();
    frameTimer_.reset();
    // Resetting to 0 keeps animationFrame at 0 whenever the view is not animating.
    frame_ = 0;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    if (mode == contentMode_) return;
    contentMode_ = mode;
    setNeedsDisplay();
}

ActivityIndicatorView::ActivityIndicatorView(Style style, Rect frame)
    : View(frame), style_(style), color_(style == Style::Gray ? Color::gray() : Color::white()) {
    if (frame.isEmpty()) {
        // An empty frame is given a square size chosen by style, 37 points for WhiteLarge and 20
        // points otherwise, and it keeps the given origin.
        double side = style == Style::WhiteLarge ? 37 : 20;
        setFrame({frame.x(), frame.y(), side, side});
    }
    setHidden(true);
}

void ActivityIndicatorView::setStyle(Style style) {
    if (style == style_) return;
    style_ = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // A running indicator stays visible; the new setting takes effect at the next stopAnimating.
    if (!animating_) setHidden(hides);
}

}  // namespace ui
