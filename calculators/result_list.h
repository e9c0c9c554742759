#pragma once
// The result screens of the maternity and unemployment estimates: a list of
// captions with their values in green, and the button "重新测算" under it
// that goes back to the form as it was left.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/estimate_support.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A result row: the caption (titlelab) and the value (resultlab).
class ResultRowTVC : public ui::TableViewCell {
public:
    ResultRowTVC(std::string reuseIdentifier, double captionWidth);
    std::string className() const override { return "ResultRowTVC"; }
    const std::shared_ptr<ui::Label>& titlelab() const { return titlelab_; }
    const std::shared_ptr<ui::Label>& resultlab() const { return resultlab_; }
    void layoutSubviews() override;

private:
    double captionWidth_;
    std::shared_ptr<ui::Label> titlelab_;
    std::shared_ptr<ui::Label> resultlab_;
};

class ResultListViewController : public EstimateScreen,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    std::string className() const override { return "ResultListViewController"; }
    void viewDidLoad() override;
    virtual void InitData() = 0;
    // The button: back to the form.
    void goBack();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(titles_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }

protected:
    // Shows `titles` with `values` in a table at `frame` (at another screen
    // height: `fallback`, centred) with the button under it.
    void buildList(std::vector<std::string> titles, std::vector<std::string> values, std::optional<ui::Rect> frame,
                   ui::Rect fallback);
    // A new row of the screen's own kind.
    virtual std::shared_ptr<ResultRowTVC> makeRow() const = 0;
    virtual std::string rowIdentifier() const = 0;

    std::vector<std::string> titles_;
    std::vector<std::string> values_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> button_;
};

}  // namespace shebao
