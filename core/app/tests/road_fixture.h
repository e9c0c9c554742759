#pragma once
// A screen on the manual clock and the session object over the sample
// agency server (sample_server_fixture.h): the road's tests go through all
// three.

#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <string>
#include <thread>

#include "core/app/fun_common.h"
#include "core/app/loading_overlay.h"
#include "core/app/process.h"
#include "core/app/tests/sample_server_fixture.h"
#include "platform/base/dispatch.h"
#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/settings.h"
#include "platform/base/timer.h"
#include "platform/base/ui_test_clock.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace shebao {

class RoadFixture : public test_support::SampleServerFixture {
protected:
    void SetUp() override {
        SampleServerFixture::SetUp();
        road = newSession();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        road->setController(screen);
        time.idle();
        setExitHookForTesting([this](int status) { exitStatus = status; });
    }

    void TearDown() override {
        setExitHookForTesting(nullptr);
        SampleServerFixture::TearDown();
    }

    // Runs `work` on a worker thread (as a background fetch does) and keeps
    // the UI loop running until it is done.
    template <typename Work>
    void onWorker(Work work) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        platform::dispatch::globalAsync([work, done] {
            work();
            *done = true;
            platform::RunLoop::main().post([] {});
        });
        platform::RunLoop::main().runUntil([&] { return done->load(); });
        time.idle();
    }

    // Logs in as the demo user through the road, so the server knows the session.
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(logInThrough(*road, "zhangsan", "123456"));
        time.advance(1);
        server->clearRequests();
    }

    // True when a visible label somewhere in the window shows `text`.
    bool shows(const std::string& text) const;
    bool overlayUp() const {
        auto layer = road->bv();
        return layer && layer->superview() != nullptr;
    }

    platform::UiTestClock time;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    platform::LogCapture log;
    int exitStatus = -1;
};

}  // namespace shebao
