/*
 * Answers one page of the policy list together with the list's full length and the page size, so
 * the application can tell how many pages there are.
 */
#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The policy documents, page by page, newest first as policies.json orders
// them.

namespace sample {
using namespace detail;

Reply Agency::policies(const Call& call) {
    // With a fallback of -1, a missing page number is refused rather than taken as page 1.
    const long page = positiveNumber(text(call.params, "pageNumber"), 6, -1);
    if (page < 1) return reply(invalid("页码错误"));
    const Json& all = member(policies_, "policies");
    long pageSize = member(policies_, "pageSize").is_number_integer() ? policies_["pageSize"].get<long>() : 10;
    if (pageSize < 1) pageSize = 10;
    Json data = Json::object();
    data["policyList"] = pageOf(all, page, pageSize);
    data["recordCount"] = all.size();
    data["pageSize"] = pageSize;
    return reply(ok(std::move(data)));
}

}  // namespace sample
