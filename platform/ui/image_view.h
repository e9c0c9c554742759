#pragma once
// Shows an image by name. Image views take no touches by default.

#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace ui {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, Image image = {});
    std::string className() const override { return "ImageView"; }

    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // What is drawn now: while animating, the frame due at this moment;
    // else the highlighted image when highlighted and set; else the image.
    const Image& currentImage() const;
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    // Frame animation: the images shown in turn, one cycle lasting
    // `animationDuration` seconds (0: 1/30 s per image), repeated until
    // stopped. Frames move with the run loop's clock.
    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return frameTimer_ != nullptr; }
    // The index of the frame shown now (0 when not animating).
    size_t animationFrame() const { return frame_; }
    ~ImageView() override;

private:
    void showFrame(size_t frame);

    std::vector<Image> animationImages_;
    double animationDuration_ = 0;
    std::shared_ptr<platform::Timer> frameTimer_;
    size_t frame_ = 0;
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

// A spinning indicator; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White, Rect frame = {});
    std::string className() const override { return "ActivityIndicatorView"; }

    Style style() const { return style_; }
    void setStyle(Style style);
    Color color() const { return color_; }
    void setColor(const Color& color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

private:
    Style style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
