/*
 * Answers the policy list when asked by its endpoint name and answers nothing for any other
 * endpoint. A caller can try it first and go on elsewhere when the optional comes back empty.
 */
#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The policy documents.

namespace sample {
using namespace detail;

std::optional<Reply> Agency::services(const std::string& endpoint, const Json& params, Session* session, Json* user) {
    (void)session;
    (void)user;
    if (endpoint == "func/policy/list.action") {
        std::string pageText = text(params, "pageNumber");
        // Empty text, more than six characters, non-digits or zero are all refused. The length
        // check comes first, so std::stol never sees more than six digits.
        if (pageText.empty() || pageText.size() > 6 || !allDigits(pageText, pageText.size()) || std::stol(pageText) < 1) {
            return reply(invalid("页码错误"));
        }
        long page = std::stol(pageText);
        const Json& all = member(policies_, "policies");
        long pageSize = member(policies_, "pageSize").is_number_integer() ? policies_["pageSize"].get<long>() : 10;
        if (pageSize < 1) pageSize = 10;
        Json items = Json::array();
        // Page 2 at 10 a page covers indexes 10 to 19, stopping early at the list's end.
        for (long i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<long>(all.size()); ++i) {
            items.push_back(all[static_cast<size_t>(i)]);
        }
        Json data = Json::object();
        data["policyList"] = std::move(items);
        data["recordCount"] = all.size();
        data["pageSize"] = pageSize;
        return reply(ok(std::move(data)));
    }
    return std::nullopt;
}

}  // namespace sample
