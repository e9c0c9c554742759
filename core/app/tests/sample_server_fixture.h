#pragma once
// The sample agency server on a free loopback port with the application's
// settings pointed at it, an empty cookie store and the network taken as
// reachable; the session object comes from newSession(). The screen tests of
// the road, the account and the records stand on it, each adding its window
// and clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/fun_common.h"
#include "platform/base/settings.h"
#include "platform/net/cookie_store.h"
#include "platform/net/reachability.h"
#include "sample-server/sample_server.h"

namespace shebao::test_support {

class SampleServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& settings = platform::settings();
        settings.resetForTesting();
        settings.set("server.scheme", "http");
        settings.set("server.host", "127.0.0.1");
        settings.set("server.timeout", "10");
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);
        startServer();
    }

    void TearDown() override {
        setSharedFunCommon(nullptr);
        if (server) server->stop();
        platform::net::CookieStore::shared().clear();
        platform::net::Reachability::forceUnreachable(false);
        platform::settings().resetForTesting();
    }

    // The options of the sample server: the demo data, its log kept quiet. A
    // fixture may give it a data folder of its own, a clock or known SMS
    // codes.
    virtual sample::SampleServer::Options serverOptions() {
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        return options;
    }

    // Starts a new sample server (the old one, if any, stops first) and
    // points the settings at it.
    void startServer() {
        if (server) server->stop();
        server = std::make_unique<sample::SampleServer>(serverOptions());
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().set("server.port", std::to_string(server->port()));
    }

    // A new session object, made the application's shared one.
    static std::shared_ptr<FunCommon> newSession() {
        auto session = std::make_shared<FunCommon>();
        setSharedFunCommon(session);
        return session;
    }

    // Logs in through `road` as a demo user, so the server knows the session
    // and the session holds the user's fields.
    static void logInThrough(FunCommon& road, const std::string& user, const std::string& password) {
        auto answer = road.askAndWait("user/login.action",
                                      Params{{"username", user}, {"password", sample::passwordDigest(password)}}, 0);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE((*answer)["data"].is_object()) << answer->dump();
        road.fillUserFromLoginData((*answer)["data"]);
    }

public:
    std::unique_ptr<sample::SampleServer> server;
};

}  // namespace shebao::test_support
