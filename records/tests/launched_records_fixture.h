#pragma once
// The launched application (core/app/tests/launched_app_fixture.h) with the
// login, the account and the record screens known (a test adds more). After
// a step a record screen on top gets the answers of the searches it started
// (on real I/O, never by sleeping), and their overlay goes.

#include <memory>

#include "account/account_classes.h"
#include "core/app/fun_common.h"
#include "core/app/tests/launched_app_fixture.h"
#include "platform/base/run_loop.h"
#include "records/record_screen.h"
#include "records/records_classes.h"

namespace shebao::test_support {

class LaunchedRecordsFixture : public LaunchedAppFixture {
protected:
    void registerScreens() override {
        LaunchedAppFixture::registerScreens();
        registerAccountClasses();
        registerRecordScreens();
    }

    void waitForSearches() {
        auto road = sharedFunCommon();
        auto screen = road ? std::dynamic_pointer_cast<RecordScreen>(road->controller()) : nullptr;
        if (!screen || screen->answersTaken() >= screen->searchesStarted()) return;
        platform::RunLoop::main().runUntil([&] { return screen->answersTaken() >= screen->searchesStarted(); });
        time.advance(0.6);
    }
};

}  // namespace shebao::test_support
