// Reading server answers: the JSON reader next to the JSON library's own
// reader behind the same depth bound (the reference the reader's tests hold
// it to), round by round alternating (bench_rounds.h), on a small answer and
// on a month of 1,000 contribution records. Each read builds the whole value
// and lets it go, as the road does with an answer.
//   json_bench [ROUNDS]   (default 11 rounds, at least 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_rounds.h"
#include "thousand_records.h"
#include "core/app/request_body.h"
#include "platform/base/json_reader.h"
#include "platform/base/tests/library_json_reader.h"

namespace {

// A small answer of the kind most screens get.
const std::string kSmallAnswer =
    R"({"infocode":0,"infomessage":"","data":[{"aae003":"202601","aae140":"11","aab001":"31000001",)"
    R"("aab004":"某某科技有限公司","aae180":"8000.00","aae181":"640.00","aae182":"1280.00","aae078":"1"},)"
    R"({"aae003":"202601","aae140":"21","aab001":"31000001","aab004":"某某科技有限公司","aae180":8000,)"
    R"("aae181":0.5,"aae182":null,"aae078":true}]})";

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 11;
    struct Row {
        const char* name;
        const char* referenceName;
        std::string text;
        int reads;
    };
    const Row rows[] = {
        {"JSON reader, small answer", "reference: the library's reader", kSmallAnswer, 20000},
        {"JSON reader, 1,000 records", "reference: the library's reader", bench::thousandContributionRecords(), 40},
    };
    for (const Row& row : rows) {
        auto readsPerSecond = [&row](auto read) {
            return [&row, read] {
                double seconds = bench::secondsOf([&] {
                    for (int i = 0; i < row.reads; ++i) {
                        if (!read(row.text)) {
                            std::fprintf(stderr, "json_bench: the answer was refused\n");
                            std::exit(1);
                        }
                    }
                });
                return row.reads / seconds;
            };
        };
        auto pair = bench::alternate(
            row.name, row.referenceName, rounds,
            readsPerSecond([](const std::string& text) { return platform::readJson<shebao::Answer>(text).has_value(); }),
            readsPerSecond([](const std::string& text) {
                return platform::reference::readJsonWithLibrary<shebao::Answer>(text).has_value();
            }));
        std::printf("%s (%zu bytes), %d rounds\n", row.name, row.text.size(), rounds);
        bench::printRates(pair, "reads/s");
    }
    return 0;
}
