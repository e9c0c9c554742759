#pragma once
// The application as it launches, in this process, against the sample
// server: its user defaults live in a folder of the test's own (the guide
// already seen), the window has the size the test gives, and the core's
// screens are known (a test adds its folders' screens in registerScreens).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/app/app_classes.h"
#include "core/app/app_delegate.h"
#include "core/app/tests/sample_server_fixture.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/usage_stats.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace shebao::test_support {

class LaunchedAppFixture : public SampleServerFixture {
protected:
    // The folder's name under the temporary folder, and the window's size.
    virtual std::string folderName() const = 0;
    virtual ui::Size screenSize() const = 0;
    // Before the server starts: a fixture may fill the folder.
    virtual void prepareFolder() {}
    virtual void registerScreens() { registerCoreAppClasses(); }

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / (folderName() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "defaults.json") << "{\"everLaunched\": true}\n";
        prepareFolder();
        if (HasFatalFailure()) return;

        SampleServerFixture::SetUp();
        platform::settings().set("defaults.path", (dir / "defaults.json").string());
        platform::UserDefaults::standard().resetForTesting();
        kits::UsageStatsKit::shared().resetForTesting();
        ui::Screen::setMainSize(screenSize());

        registeredBefore = ui::ClassRegistry::shared().contents();
        registerScreens();
        app = std::make_shared<AppDelegate>();
        ASSERT_TRUE(app->application_didFinishLaunchingWithOptions());
        app->window()->makeKeyAndVisible();
    }

    void TearDown() override {
        if (app && app->window()) app->window()->setRootViewController(nullptr);
        time.idle();
        SampleServerFixture::TearDown();
        platform::UserDefaults::standard().resetForTesting();
        ui::Screen::reloadFromSettings();
        std::filesystem::remove_all(dir);
        if (registeredBefore) ui::ClassRegistry::shared().restore(std::move(*registeredBefore));
    }

    platform::UiTestClock time;
    std::filesystem::path dir;
    std::shared_ptr<AppDelegate> app;
    // The registry as the case found it, put back at its end.
    std::optional<ui::ClassRegistry::Contents> registeredBefore;
};

}  // namespace shebao::test_support
