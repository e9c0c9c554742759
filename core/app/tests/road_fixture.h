#pragma once
// A screen on the manual clock, the session object, and the sample agency
// server on a free loopback port: the road's tests go through all three.

#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <string>
#include <thread>

#include "core/app/fun_common.h"
#include "core/app/loading_overlay.h"
#include "core/app/process.h"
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
#include "sample-server/sample_server.h"

namespace shebao {

class RoadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        server = std::make_unique<sample::SampleServer>(options);
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().resetForTesting();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        platform::settings().set("server.timeout", "5");
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);

        road = std::make_shared<FunCommon>();
        setSharedFunCommon(road);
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
        platform::net::Reachability::forceUnreachable(false);
        setSharedFunCommon(nullptr);
        server->stop();
        platform::settings().resetForTesting();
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
        auto answer = road->askAndWait(
            "user/login.action",
            Params{{"username", "zhangsan"}, {"password", sample::passwordDigest("123456")}}, 0);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE((*answer)["data"].is_object()) << answer->dump();
        road->fillUserFromLoginData((*answer)["data"]);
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
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    platform::LogCapture log;
    int exitStatus = -1;
};

}  // namespace shebao
