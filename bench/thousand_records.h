#pragma once
// The answer of a month of 1,000 contribution records, as the benchmarks of
// the record screens load it through the sample server.

#include <string>

#include <nlohmann/json.hpp>

namespace bench {

inline std::string thousandContributionRecords() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < 1000; ++i) {
        list.push_back({{"aae140", "企业职工基本养老保险"},
                        {"aab004", "市第一建筑工程有限公司第" + std::to_string(i) + "分公司"},
                        {"aac150", "6000.00"},
                        {"dwj", "960.00"},
                        {"grj", "480.00"},
                        {"aac130", "480.00"},
                        {"aae114", "已实缴"}});
    }
    nlohmann::ordered_json answer{{"infocode", 0}, {"infomessage", "查询成功"}, {"data", {{"data", list}}}};
    return answer.dump();
}

}  // namespace bench
