#include <string_view>
#include <unordered_map>

#include "sample-server/agency.h"

// Every endpoint of the sample agency: the path after the base path
// ("/qv-mobile-server-www/"), who may call it, whether it changes the data,
// and the handler that answers it. The server answers POST to these; any
// other path under the base path answers 404. (The map services, GET
// /geocoder/reverse and /tiles/..., are routed by the server itself: see
// SampleServer::Impl::route() and agency_map.h.)

namespace sample {

namespace {
constexpr auto kOpen = Agency::Access::Open;
constexpr auto kSession = Agency::Access::Session;
constexpr auto kPage = Agency::Access::Page;
constexpr auto kReads = Agency::Data::Reads;
constexpr auto kChanges = Agency::Data::Changes;
}  // namespace

const Agency::Route Agency::kRoutes[] = {
    // endpoint                           access    data      handler
    {"user/login.action",                 kOpen,    kReads,   &Agency::login},
    // registration (agency_registration.cpp)
    {"func/reg/new_check.action",         kOpen,    kChanges, &Agency::checkRegistration},
    {"func/reg/phoneSms.action",          kOpen,    kChanges, &Agency::sendRegistrationCode},
    {"func/reg/new.action",               kOpen,    kChanges, &Agency::registerUser},
    // password recovery (agency_registration.cpp)
    {"func/reg/checkuserstat.action",     kOpen,    kChanges, &Agency::startRecovery},
    {"func/reg/checkquestion.action",     kOpen,    kChanges, &Agency::checkQuestion},
    {"func/reg/getcaptcha.action",        kOpen,    kChanges, &Agency::sendRecoveryCode},
    {"func/reg/changepassw.action",       kOpen,    kChanges, &Agency::resetPassword},
    {"func/reg/changepasswauth.action",   kOpen,    kChanges, &Agency::resetPasswordBySms},
    // the session's user (agency_account.cpp)
    {"func/changepassword.do",            kSession, kChanges, &Agency::changePassword},
    // person records (agency_records.cpp)
    {"queryac01/queryab01.do",            kSession, kReads,   &Agency::employer},
    {"queryac01/checkmutlac01.do",        kSession, kReads,   &Agency::personRecords},
    {"queryac01/confirmaac001.do",        kSession, kReads,   &Agency::choosePersonRecord},
    {"queryac20/ac20.do",                 kSession, kReads,   &Agency::contributions},
    {"queryac02/ac02.do",                 kSession, kReads,   &Agency::participation},
    {"sbcard/sbcardquery.do",             kSession, kReads,   &Agency::card},
    {"queryic13/aac008status.do",         kSession, kReads,   &Agency::retirement},
    {"queryic13/ic13.do",                 kSession, kReads,   &Agency::pensionAdjustments},
    {"queryic15/ic15.do",                 kSession, kReads,   &Agency::pensionPayments},
    {"queryac20/ac20yil.do",              kSession, kReads,   &Agency::medicalAccount},
    {"querykc24/kc24.do",                 kSession, kReads,   &Agency::medicalSpending},
    // estimators (agency_calculators.cpp)
    {"func/calc/base.do",                 kSession, kReads,   &Agency::averageWage},
    {"func/calc/fee.action",              kSession, kReads,   &Agency::contributionEstimate},
    {"func/calc/birth.action",            kSession, kReads,   &Agency::maternityEstimate},
    {"func/calc/unemploy.action",         kSession, kReads,   &Agency::unemploymentEstimate},
    // policy documents (agency_policies.cpp)
    {"func/policy/list.action",           kSession, kReads,   &Agency::policies},
    // messages (agency_messages.cpp)
    {"func/mess/type.do",                 kSession, kReads,   &Agency::messageTypes},
    {"func/mess/query.do",                kSession, kReads,   &Agency::messagePage},
    {"func/mess/read.do",                 kSession, kChanges, &Agency::markRead},
    // employment pages (agency_employment.cpp); all hold the data alone, as
    // their traffic is light and some change it
    {"func/jy/resume.do",                 kPage,    kChanges, &Agency::resume},
    {"func/jy/resumesave.do",             kPage,    kChanges, &Agency::saveResume},
    {"func/jy/applications.do",           kPage,    kChanges, &Agency::applications},
    {"func/jy/jobs.do",                   kPage,    kChanges, &Agency::jobs},
    {"func/jy/job.do",                    kPage,    kChanges, &Agency::job},
    {"func/jy/apply.do",                  kPage,    kChanges, &Agency::apply},
    {"func/jy/fairs.do",                  kPage,    kChanges, &Agency::fairs},
    {"func/jy/agency.do",                 kPage,    kChanges, &Agency::personnelAgency},
    {"func/jy/archive.do",                kPage,    kChanges, &Agency::personnelFile},
    {"func/jy/household.do",              kPage,    kChanges, &Agency::household},
};

const Agency::Route* Agency::route(std::string_view endpoint) {
    // Asked of every request: one hash lookup.
    static const std::unordered_map<std::string_view, const Route*> byEndpoint = [] {
        std::unordered_map<std::string_view, const Route*> index;
        for (const Route& route : kRoutes) index.emplace(route.endpoint, &route);
        return index;
    }();
    auto it = byEndpoint.find(endpoint);
    return it == byEndpoint.end() ? nullptr : it->second;
}

}  // namespace sample
