/*
 * Estimates monthly social-insurance contributions for one of two person types. Loading the screen
 * fetches the current average wage in the background; the answer builds the form table and then
 * shows and wires the button. The form has two layouts, enterprise with a typed base and flexible
 * with a base tier. Popover choosers change the tier, the type and the industry, each change
 * rebuilds every row, and typed text is saved first. The button checks the input and waits on the
 * fee request. It copies up to six answer entries into aae140_, bce574_ and bce572_ and moves to
 * one of two result screens, which prepareForSegue fills by key.
 */
#include "calculators/person_social_view_controller.h"

#include <algorithm>

#include "calculators/contribution_results.h"
#include "core/app/fun_common.h"
#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace shebao {

namespace {

// The form stands at the same place on every screen size: ten points from
// the left, under the heading. It opens 165 points high (four rows of 40 and
// a little room); a chosen person type makes it as high as its rows.
constexpr double kContributionFormX = 10;
constexpr double kContributionFormTop = 221;
constexpr double kContributionFormWidth = 300;
constexpr double kContributionFormOpeningHeight = 165;
constexpr double kContributionRowHeight = 40;

// One caption per row. The enterprise form has four rows and the flexible form five, and the row
// switches in cellForRowAtIndexPath follow these sizes.
const std::vector<std::string> kEnterpriseCaptions = {"当前社评工资:", "缴费基数:", "人员类型:", "行业类别:"};
const std::vector<std::string> kFlexibleCaptions = {"当前社评工资:", "养老缴费基数:", "医疗缴费基数:", "人员类型:",
                                                    "行业类别:"};

// The percent taken off the wage for a tier index; nothing outside 0 to 4.
long long tierPercentOff(const std::string& index) {
    // Tier "2" takes 20 percent off. Text such as "7" or "x" takes off nothing.
    auto tier = platform::parseInteger(index);
    if (!tier || *tier < 0 || *tier > 4) return 0;
    return *tier * 10;
}

std::string entryOf(const char* const* list, size_t count, const std::string& index) {
    auto i = platform::parseInteger(index);
    // Text that cannot be read, or is out of range, picks the first entry, so entry 0 is the
    // default.
    if (!i || *i < 0 || static_cast<size_t>(*i) >= count) return list[0];
    return list[*i];
}

}  // namespace

// A function-local static. Every instance of the screen shares one value, and it outlives the
// screen. viewDidLoad resets it to "0".
std::string& PersonSocialViewController::industryIndex() {
    static std::string index = "0";
    return index;
}

std::string& PersonSocialViewController::baseTierIndex() {
    static std::string index = "0";
    return index;
}

std::optional<std::string> PersonSocialViewController::flexibleBase(const std::string& wage,
                                                                    const std::string& tierIndex) {
    auto cents = parseCents(wage);
    // No wage, or a wage of zero or less, gives no base, and TurnToResultPage then shows
    // kNoWageMessage.
    if (!cents || *cents <= 0) return std::nullopt;
    Cents share = 100 - tierPercentOff(tierIndex);
    // Rounded half up to a cent: 4567 x 90 % = 4110.30. Whole yuan and
    // cents apart, so that the largest wage does not overflow.
    Cents base = (*cents / 100) * share + ((*cents % 100) * share + 50) / 100;
    return formatCentsTrimmed(base);
}

void PersonSocialViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kPersonSocialTitle);
    navigationItem()->setTitle(kPersonSocialTitle);
    view()->setBackgroundColor(formBackground());
    // The scene's heading and button, in line with the form; the button is
    // wired once the form stands.
    double x = kContributionFormX;
    labforTitle_ = ui::make<ui::Label>(ui::Rect{x, 120, kContributionFormWidth, 90});
    labforTitle_->setText("选择人员类型并填写缴费基数，即可测算养老、医疗等各险种每月的个人和单位缴费金额。"
                          "测算结果仅供参考，以社保经办机构核定为准。");
    labforTitle_->setNumberOfLines(0);
    labforTitle_->setFont(ui::Font::system(14));
    view()->addSubview(labforTitle_);
    resultButton_ = makeEstimateButton("开始测算", {x, 0, kContributionFormWidth, 40});
    // The button stays hidden until the wage answer has built the form.
    resultButton_->setHidden(true);
    view()->addSubview(resultButton_);

    arrayForData_ = kEnterpriseCaptions;
    persontype_ = true;
    // Both shared indices start again from their first entries each time the screen loads.
    industryIndex() = "0";
    baseTierIndex() = "0";
    getInfoFromJson();
}

void PersonSocialViewController::getInfoFromJson() {
    auto weak = weakSelf<PersonSocialViewController>();
    // The wage request runs off the main thread. Its answer, possibly empty, is handed back on the
    // main thread, and the weak pointer lets the screen go away while the request is waiting.
    platform::dispatch::globalAsync([weak] {
        std::optional<Answer> answer;
        if (auto session = sharedFunCommon()) {
            session->loading = false;
            answer = session->PostTo(kWagePath, Params::object(), 1);
        }
        platform::dispatch::mainAsync([weak, answer = std::move(answer)]() mutable {
            if (auto self = weak.lock()) {
                self->takeWage(std::move(answer));
            } else if (auto session = sharedFunCommon()) {
                // The screen was left before the answer came: its overlay,
                // now over the screen below, goes all the same.
                session->hideOverlay();
            }
        });
    });
}

void PersonSocialViewController::takeWage(std::optional<Answer> answer) {
    if (auto session = sharedFunCommon()) session->hideOverlay();
    cidInfo_ = std::move(answer);
    strForSalary_.clear();
    std::string data;
    if (cidInfo_ && cidInfo_->is_object()) {
        auto it = cidInfo_->find("data");
        if (it != cidInfo_->end() && it->is_string()) data = it->get<std::string>();
    }
    // The text begins with five characters of its own (the year and a colon).
    if (data.size() > 5) strForSalary_ = data.substr(5);
    else platform::log("没有可取数据");
    InitData();

    auto weak = weakSelf<PersonSocialViewController>();
    // The action is wired only after InitData has made the table, so a tap always finds a form.
    // The action holds the screen weakly.
    resultButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->TurnToResultPage();
    });
    resultButton_->setHidden(false);
}

void PersonSocialViewController::InitData() {
    setTitle(kPersonSocialTitle);
    navigationItem()->setTitle(kPersonSocialTitle);
    labforTitle_->setTextColor(headingOrange());
    auto self = this->self<PersonSocialViewController>();
    // The table comes into being only here. Until the answer arrives, conditionTableView_ is null,
    // and reloadForm and TurnToResultPage return early.
    conditionTableView_ = makeEstimateTable(
        ui::Rect{kContributionFormX, kContributionFormTop, kContributionFormWidth, kContributionFormOpeningHeight},
        ui::TableViewStyle::Plain, self, false);
    view()->addSubview(conditionTableView_);
    reloadForm();
}

void PersonSocialViewController::reloadForm() {
    if (!conditionTableView_) return;
    // The button stands under the last row, whatever room the form has left.
    ui::Rect frame = conditionTableView_->frame();
    // Enterprise form at its opening height: min(165, 160) = 160, so the button's top is 221 + 160
    // + 12 = 393. Flexible form: min(200, 200) gives 433.
    double rows = std::min(frame.height(), kContributionRowHeight * static_cast<double>(arrayForData_.size()));
    ui::Rect button = resultButton_->frame();
    resultButton_->setFrame({button.x(), frame.y() + rows + 12, button.width(), button.height()});
    conditionTableView_->reloadData();
    conditionTableView_->layoutIfNeeded();
}

void PersonSocialViewController::keepTypedBase() {
    // Only the enterprise form has a typed field. Its text must be copied out before a reload
    // replaces that field with a new one.
    if (persontype_ && textFieldForJFJS_) typedBase_ = textFieldForJFJS_->text();
}

std::shared_ptr<ui::TableViewCell> PersonSocialViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
    // Every row is built anew; the values live in the screen.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    int row = indexPath.row;
    auto content = cell->contentView();
    std::string caption = row < static_cast<int>(arrayForData_.size()) ? arrayForData_[static_cast<size_t>(row)] : "";
    content->addSubview(captionLabel(caption, {10, 11, 105, 21}));
    cell->setBackgroundView(rowBackground(row));
    ui::Color black = ui::Color::black();

    if (row == 0) {
        auto wage = ui::make<ui::Label>(ui::Rect{115, 12, 150, 21});
        wage->setText(strForSalary_);
        wage->setFont(ui::Font::system(14));
        wage->setTextColor(ui::Color::gray());
        content->addSubview(wage);
        return cell;
    }
    // The person type and industry rows, in both forms.
    auto addPersonType = [&](const char* type) {
        content->addSubview(valueField({90, 12, 157, 21}, type, black));
        content->addSubview(rowArrow());
    };
    auto addIndustry = [&] {
        textfortrade_ = valueField({90, 12, 157, 21}, entryOf(kIndustries, 3, industryIndex()), black);
        content->addSubview(textfortrade_);
        content->addSubview(rowArrow());
    };
    if (persontype_) {
        switch (row) {
        case 1: {
            auto field = ui::make<ui::TextField>(ui::Rect{90, 12, 180, 21});
            field->setPlaceholder(kEnterpriseBasePlaceholder);
            // The saved text refills the new field, so a reload does not lose what was typed.
            field->setText(typedBase_);
            field->setKeyboardType(ui::KeyboardType::DecimalPad);
            field->setFont(ui::Font::system(14));
            field->setTextColor(ui::Color::darkGray());
            auto self = this->self<PersonSocialViewController>();
            field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
            textFieldForJFJS_ = field;
            content->addSubview(field);
            break;
        }
        case 2: addPersonType(kEnterpriseType); break;
        case 3: addIndustry(); break;
        default: break;
        }
        return cell;
    }
    switch (row) {
    case 1:
        // Shows the chosen tier, or the first tier when the index cannot be read.
        tFForYanglaoJFJS_ = valueField({110, 12, 157, 21}, entryOf(kBaseTiers, 5, baseTierIndex()), black);
        tFForYanglaoJFJS_->setPlaceholder(kBaseTiers[0]);
        content->addSubview(tFForYanglaoJFJS_);
        content->addSubview(rowArrow());
        break;
    case 2:
        // Always shows the last tier, with no arrow. didSelectRowAtIndexPath ignores this row.
        tFForYiLiaoJFJS_ = valueField({110, 12, 157, 21}, kBaseTiers[4], black);
        content->addSubview(tFForYiLiaoJFJS_);
        break;
    case 3: addPersonType(kFlexibleType); break;
    case 4: addIndustry(); break;
    default: break;
    }
    return cell;
}

void PersonSocialViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Row taps are ignored while the fee request is waiting.
    if (busy_) return;
    int row = indexPath.row;
    // The index decides which list the popover shows and how its choice is read: "1" is base
    // tiers, "2" is person types, "3" is industries. The same values serve both forms, although
    // their rows differ.
    std::string& index = currentPopoverIndex();
    if (row == 0) {
        // The wage row opens no chooser.
        index = "0";
        return;
    }
    if (persontype_) {
        if (row == 1) {
            index = "1";
            if (textFieldForJFJS_) textFieldForJFJS_->becomeFirstResponder();
            return;
        }
        if (row == 2) {
            index = "2";
            arrForpopContent_ = {kEnterpriseType, kFlexibleType};
        } else if (row == 3) {
            index = "3";
            arrForpopContent_.assign(std::begin(kIndustries), std::end(kIndustries));
        } else {
            return;
        }
    } else {
        if (row == 1) {
            index = "1";
            arrForpopContent_.assign(std::begin(kBaseTiers), std::end(kBaseTiers));
        } else if (row == 3) {
            index = "2";
            arrForpopContent_ = {kEnterpriseType, kFlexibleType};
        } else if (row == 4) {
            index = "3";
            arrForpopContent_.assign(std::begin(kIndustries), std::end(kIndustries));
        } else {
            return;
        }
    }
    // Editing ends before the chooser opens, so the keyboard and the raised view do not stay under
    // it.
    endEditing();
    popClickAction();
}

void PersonSocialViewController::popClickAction() {
    auto self = this->self<PersonSocialViewController>();
    popover_ = showChooser(view(), arrForpopContent_.size(), std::weak_ptr<kits::ListPopoverDataSource>(self),
                           std::weak_ptr<kits::ListPopoverDelegate>(self));
}

std::shared_ptr<ui::TableViewCell> PersonSocialViewController::popoverListView_cellForIndexPath(
    kits::ListPopoverView&, const ui::IndexPath& indexPath) {
    const std::string& index = currentPopoverIndex();
    size_t row = static_cast<size_t>(indexPath.row);
    if (index == "1" && row < 5) return chooserCell(kBaseTiers[row]);
    if (index == "2" && row < 2) return chooserCell(row == 0 ? kEnterpriseType : kFlexibleType);
    if (index == "3" && row < 3) return chooserCell(kIndustries[row]);
    // Rows outside the current list get no cell.
    return nullptr;
}

void PersonSocialViewController::setPersonType(bool enterprise) {
    persontype_ = enterprise;
    arrayForData_ = enterprise ? kEnterpriseCaptions : kFlexibleCaptions;
    if (conditionTableView_)
        conditionTableView_->setFrame({kContributionFormX, kContributionFormTop, kContributionFormWidth,
                                       kContributionRowHeight * static_cast<double>(arrayForData_.size())});
}

void PersonSocialViewController::popoverListView_didSelectIndexPath(kits::ListPopoverView&,
                                                                    const ui::IndexPath& indexPath) {
    // Saved before the reload below makes a new base field.
    keepTypedBase();
    const std::string& index = currentPopoverIndex();
    int row = indexPath.row;
    if (index == "1" && row >= 0 && row < 5) {
        baseTierIndex() = std::to_string(row);
    } else if (index == "2" && (row == 0 || row == 1)) {
        // Choice 0 is the enterprise type and choice 1 the flexible type. Switching changes the
        // captions, the table height and the button's place.
        setPersonType(row == 0);
    } else if (index == "3" && row >= 0 && row < 3) {
        industryIndex() = std::to_string(row);
    } else {
        return;
    }
    reloadForm();
}

void PersonSocialViewController::textFieldDidBeginEditing(ui::TextField& field) {
    liftAboveKeyboard(view(), field);
}

void PersonSocialViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Only the enterprise base field's text is kept. The tier fields show choices and are not
    // typed into.
    if (&field == textFieldForJFJS_.get()) typedBase_ = field.text();
    putViewBack(view());
}

bool PersonSocialViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void PersonSocialViewController::touchesBegan(const ui::Touches& touches) {
    BaseViewController::touchesBegan(touches);
    endEditing();
}

void PersonSocialViewController::endEditing() {
    // All three fields are asked to end editing. Null ones, from rows not built in the current
    // form, are skipped.
    for (const auto& field : {textFieldForJFJS_, tFForYiLiaoJFJS_, tFForYanglaoJFJS_})
        if (field) field->resignFirstResponder();
    putViewBack(view());
}

void PersonSocialViewController::TurnToResultPage() {
    // Refuses a second tap while a request waits, and any tap before the form exists.
    if (busy_ || !conditionTableView_) return;
    keepTypedBase();
    endEditing();

    Params params = Params::object();
    if (persontype_) {
        // Blanks around the typed base are dropped before it is checked and sent.
        std::string typed = platform::trim(typedBase_);
        if (typed.empty()) {
            showPlainAlert(kMissingBaseMessage);
            return;
        }
        auto cents = parseCents(typed);
        if (!cents || *cents <= 0) {
            showPlainAlert(kBadBaseMessage);
            return;
        }
        // The base goes to the server as it was typed (blanks around it
        // dropped); the reading above only decides whether it is sent.
        params["aae180"] = typed;
        params["aab019"] = kEnterpriseType;
    } else {
        // The flexible base is derived from the wage and the chosen tier, never typed.
        auto base = flexibleBase(strForSalary_, baseTierIndex());
        if (!base) {
            showPlainAlert(kNoWageMessage);
            return;
        }
        params["aae180"] = *base;
        params["aab019"] = kFlexibleType;
    }
    // The industry is sent as its caption text, not as its index.
    params["aaa149"] = entryOf(kIndustries, 3, industryIndex());

    auto session = sharedFunCommon();
    if (!session) return;
    auto keep = shared_from_this();  // stays alive while it waits
    // busy_ is true only while the ask waits, so row taps and second button taps in that time are
    // ignored.
    busy_ = true;
    std::optional<Answer> answer = session->askAndWait(kFeePath, params, 1);
    busy_ = false;

    // A refusal ends here, without a result screen.
    if (answer && answer->is_object() && infocodeOf(*answer) == -1) return;
    // The enterprise result has six entries and the flexible result three.
    const size_t entries = persontype_ ? 6 : 3;
    auto list = listOfAnswer(answer, entries);
    if (!list) {
        showNotice(kNoDataMessage);
        return;
    }
    // Slots past the end of the list are read from an empty object. They are overwritten, not left
    // over from an earlier estimate.
    for (size_t i = 0; i < 6; ++i) {
        const AnswerValue empty = AnswerValue::object();
        const AnswerValue& entry = i < list->size() ? (*list)[i] : empty;
        aae140_[i] = platform::displayText(entry, "aae140");
        bce574_[i] = platform::displayText(entry, "bce574");
        bce572_[i] = platform::displayText(entry, "bce572");
    }
    // The enterprise form goes to the trade result screen and the flexible form to the social
    // result screen.
    performSegueWithIdentifier(persontype_ ? "TurnToTradeResult" : "TurnToResultOfSocial", this);
    putViewBack(view());
}

void PersonSocialViewController::prepareForSegue(ui::StoryboardSegue& segue, ui::Responder*) {
    auto destination = segue.destinationViewController();
    // Index 0 has no suffix and later indices add their digit, so slot 2 of bce574 goes under the
    // key "bce5742".
    auto suffix = [](size_t i) { return i == 0 ? std::string() : std::to_string(i); };
    if (segue.identifier() == "TurnToTradeResult") {
        auto trade = std::dynamic_pointer_cast<TheResultOfTrade>(destination);
        if (!trade) return;
        for (size_t i = 0; i < 6; ++i) {
            trade->setValueForKey("aae140" + suffix(i), aae140_[i]);
            trade->setValueForKey("bce574" + suffix(i), bce574_[i]);
            trade->setValueForKey("bce572" + suffix(i), bce572_[i]);
        }
    } else if (segue.identifier() == "TurnToResultOfSocial") {
        auto social = std::dynamic_pointer_cast<TheResultOfSocialSecurityVC>(destination);
        if (!social) return;
        // The social result screen receives only the three bce574 values.
        for (size_t i = 0; i < 3; ++i) social->setValueForKey("bce574" + suffix(i), bce574_[i]);
    }
}

}  // namespace shebao
