#pragma once
// Controls: views that turn touches into events for their actions. Touch
// down and touch up inside are separate events; some buttons act on touch
// down. A disabled control still takes the touch (nothing below it gets it)
// but sends no events.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace ui {

enum ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllEvents = 0xFFFFFFFFu,
};
using ControlEvents = unsigned;

// Bits of a control's state; Normal is no bit.
enum ControlState : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {});
    std::string className() const override { return "Control"; }

    // Runs `action` for each of `events`; answers an id for removeAction().
    int addAction(ControlEvents events, Action action);
    void removeAction(int id);
    void removeAllActions(ControlEvents events = AllEvents);
    bool hasActions(ControlEvents events) const;
    // Runs the actions registered for any of `events`, in the order added.
    void sendActions(ControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    // Called after the touch-up-inside actions ran (text fields take focus).
    virtual void didTapInside() {}

private:
    struct Entry {
        int id;
        ControlEvents events;
        Action action;
    };
    bool isInside(const Touches& touches) const;
    std::vector<Entry> actions_;
    int nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};

enum class ButtonType { Custom, System };

// A button with a title, an image and a background image for each state.
// They are drawn by three parts (background image view, image view, title
// label) that follow the current state; a state without its own value shows
// the normal state's.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});
    explicit Button(Rect frame) : Button(ButtonType::Custom, frame) {}
    std::string className() const override { return "Button"; }
    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = Normal);
    std::string title(unsigned state = Normal) const;
    void setTitleColor(const Color& color, unsigned state = Normal);
    Color titleColor(unsigned state = Normal) const;
    void setImage(const Image& image, unsigned state = Normal);
    Image image(unsigned state = Normal) const;
    void setBackgroundImage(const Image& image, unsigned state = Normal);
    Image backgroundImage(unsigned state = Normal) const;

    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    Image currentImage() const { return image(state()); }
    Image currentBackgroundImage() const { return backgroundImage(state()); }

    // The parts; the title label's font is the title font.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();
    std::shared_ptr<ImageView> backgroundImageView();
    void setTitleFont(const Font& font);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

private:
    template <typename T>
    static T lookup(const std::map<unsigned, T>& values, unsigned state, const T& fallback);
    void ensureParts();
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    bool attached_ = false;
};

// A plain control used as a full-screen dimming layer behind panels and
// popovers; a tap on it usually closes what it dims.
class DimmingControl : public Control {
public:
    explicit DimmingControl(Rect frame = {}) : Control(frame) {}
    std::string className() const override { return "DimmingControl"; }
};

}  // namespace ui
