#pragma once
// SegmentedControl: a row of segments with titles, outlined in the tint
// colour; the selected segment is filled with it. A finger lifted inside a
// segment selects it and sends ValueChanged. A momentary control sends the
// event but keeps no segment selected.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace ui {

class SegmentedControl : public Control {
public:
    explicit SegmentedControl(std::vector<std::string> titles = {}, Rect frame = {});
    std::string className() const override { return "SegmentedControl"; }

    int numberOfSegments() const { return static_cast<int>(labels_.size()); }
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int index);

    // -1: none.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);

    const std::vector<std::shared_ptr<Label>>& segmentLabels() const { return labels_; }

    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void refresh();
    std::vector<std::shared_ptr<Label>> labels_;
    int selected_ = -1;
    bool momentary_ = false;
    bool tracking_ = false;
    Color tint_ = Color::rgb(0, 122, 255);
};

}  // namespace ui
