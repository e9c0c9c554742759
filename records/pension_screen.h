#pragma once
// The base of the two pension screens: every search first asks whether the
// person is retired, then asks for the period's records. A person who is not
// retired gets the not-retired panel, whose button takes them back; a status
// request without a usable answer shows nothing new (it says nothing about
// retirement). A period without records shows the no-data panel.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/notification_center.h"
#include "records/period_screen.h"

namespace shebao {

// The two answers of a pension search, in the order they were asked for.
struct PensionAnswers {
    std::optional<nlohmann::ordered_json> status;   // "queryic13/aac008status.do"
    std::optional<nlohmann::ordered_json> records;  // the period's records
};

// The retirement status in a status answer: its "data" as a whole number (a
// number, or a text holding one; 0 is not retired). None when the answer
// holds no such value.
std::optional<long long> retirementStatus(const std::optional<nlohmann::ordered_json>& answer);

class PensionScreen : public PeriodScreen {
public:
    std::string className() const override { return "PensionScreen"; }
    explicit PensionScreen(bool yearOnly) : PeriodScreen(yearOnly) {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void searchinit() override;

    // Observer of "confirmtoback": back by one screen.
    void confirmtoback();

    // The not-retired panel now shown, if any.
    std::shared_ptr<errorForNotRetire> notRetiredPanel() const { return notRetired_.lock(); }
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }

protected:
    // The records endpoint and the log line of a person who is not retired.
    virtual const char* recordsEndpoint() const = 0;
    virtual const char* notRetiredLog() const = 0;
    // Takes the period's records (at least one) and makes the table.
    virtual void showRecords(const nlohmann::ordered_json& records) = 0;

    // The two requests, as the background task sends them.
    static PensionAnswers fetch(const std::string& recordsEndpoint, const std::string& period);

    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();

private:
    void takeAnswers(PensionAnswers& answers);

    platform::ObserverToken confirmToBackObserver_;
    std::weak_ptr<errorForNotRetire> notRetired_;
};

}  // namespace shebao
