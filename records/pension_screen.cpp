/*
 * Holds the search flow shared by the two pension record screens. Each appearance takes the
 * current period and starts a background search: fetch posts the retirement-status request and
 * then the subclass's records request. takeAnswers then uses the status to choose between the
 * not-retired panel, the no-data panel and the subclass's showRecords. retirementStatus turns the
 * data field of the status answer into a number, and a notification observer registered at load
 * pops the screen.
 */
#include "records/pension_screen.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/ui/navigation.h"
#include "records/answer_text.h"

namespace shebao {

std::optional<long long> retirementStatus(const std::optional<nlohmann::ordered_json>& answer) {
    if (!answer || !answer->is_object()) return std::nullopt;
    auto data = answer->find("data");
    if (data == answer->end()) return std::nullopt;
    // An integer is returned as it is. Unsigned, float and numeric-string values become 1 when
    // non-zero and 0 otherwise, with the fraction dropped: 2.7 gives 1 and 0.4 gives 0.
    if (data->is_number_integer()) return data->get<long long>();
    if (data->is_number_unsigned()) return data->get<unsigned long long>() == 0 ? 0 : 1;
    if (data->is_number_float()) {
        double value = data->get<double>();
        if (!std::isfinite(value)) return std::nullopt;
        return std::trunc(value) == 0 ? 0 : 1;
    }
    if (data->is_string()) {
        const std::string& text = data->get_ref<const std::string&>();
        if (auto whole = platform::parseInteger(text)) return *whole;
        if (auto number = platform::parseNumber(text)) return std::trunc(*number) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

void PensionScreen::viewDidLoad() {
    PeriodScreen::viewDidLoad();
    // The observer holds the screen weakly, so the notification neither keeps it alive nor reaches
    // it once it is gone.
    auto weak = weakSelf<PensionScreen>();
    confirmToBackObserver_ =
        platform::NotificationCenter::defaultCenter().addObserver(kConfirmToBack, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->confirmtoback();
        });
}

void PensionScreen::viewDidAppear(bool animated) {
    PeriodScreen::viewDidAppear(animated);
    takeCurrentPeriod();
    searchinit();
}

void PensionScreen::confirmtoback() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

PensionAnswers PensionScreen::fetch(const std::string& recordsEndpoint, const std::string& period) {
    // With `loading` raised the road builds no overlay for these requests.
    if (auto session = sharedFunCommon()) {
        session->loading = false;
        session->loading = true;
    }
    PensionAnswers answers;
    // The status request is always sent first, with an empty body; the records request follows on
    // the same task.
    answers.status = post("queryic13/aac008status.do", nlohmann::ordered_json::object());
    platform::log("传参为:" + period);
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params["aae003"] = period;
    answers.records = post(recordsEndpoint, params);
    return answers;
}

void PensionScreen::searchinit() {
    std::string endpoint = recordsEndpoint();
    std::string period = frame_.dateForYYYYMM;
    startSearch<PensionAnswers>([endpoint, period] { return fetch(endpoint, period); },
                                [this](PensionAnswers& answers) { takeAnswers(answers); });
}

void PensionScreen::takeAnswers(PensionAnswers& answers) {
    auto status = retirementStatus(answers.status);
    // No usable status: whether the person is retired is unknown.
    if (!status) return;
    // Only 0 counts as not retired; any other value goes on to the records.
    if (*status == 0) {
        platform::log(notRetiredLog());
        // A not-retired panel already shown is kept. Otherwise the table is removed first, so the
        // panel does not appear over old records.
        if (notRetiredPanel()) return;
        removeResultTable();
        auto panel = errorForNotRetire::create(view()->bounds());
        view()->addSubview(panel);
        notRetired_ = panel;
        return;
    }
    nlohmann::ordered_json list = answers.records ? recordList(*answers.records) : nlohmann::ordered_json::array();
    if (list.empty()) {
        platform::log("没有数据可取");
        removeResultTable();
        frame_.showNoDataPanel(view(), {view()->frame().width() / 2 - 150, 184, 300, 120});
        return;
    }
    // New records replace any no-data panel left by an earlier search.
    frame_.removeNoDataPanel();
    showRecords(list);
}

}  // namespace shebao
