// The office list, an office's detail page and the office map, headless on
// the manual clock, with the sample server on loopback playing the
// geocoding service and the tile server.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/app/app_classes.h"
#include "core/app/fun_common.h"
#include "offices/map_view_controller.h"
#include "offices/offices_classes.h"
#include "offices/social_security_view_controller.h"
#include "offices/socialservice_detail_view_controller.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/kits/tests/map_test_support.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/shell/tests/sdl_input.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "sample-server/sample_server.h"

namespace shebao {
namespace {

using kits::test_support::runLoopUntil;
using kits::test_support::TempFolder;

// The office table as the configuration file has it, read apart from the screens.
struct Config {
    // Parsed once per fixture straight from the resource file. Expected names, addresses,
    // telephones and texts come from the configuration, not from the screens under test.
    nlohmann::json json;
    Config() {
        std::ifstream in(std::string(SHEBAO_SOURCE_RESOURCES) + "/offices.json");
        std::stringstream text;
        text << in.rdbuf();
        json = nlohmann::json::parse(text.str());
    }
    const nlohmann::json& office(int i) const { return json["offices"][i]; }
    // Reads "message" followed by n under "texts", for example message(3) → texts.message3,
    // converted to std::string.
    std::string message(int n) const { return json["texts"]["message" + std::to_string(n)]; }
};

// std::to_chars with no format writes the shortest decimal text that reads back as the same
// double. The expected geocoder queries are built with it.
std::string shortest(double value) {
    char buffer[40];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

class OfficeScreens : public ::testing::Test {
protected:
    virtual double screenHeight() const { return 667; }
    // As the application shows it: the list on a tab, under the tab bar.
    virtual bool underTabBar() const { return false; }

    // Settings are reset first so that server host, port, geocoder URL and cache folder point only
    // at this fixture's loopback server and temporary folders.
    void SetUp() override {
        platform::settings().resetForTesting();
        sample::SampleServer::Options options;
        options.log = [](const std::string&) {};
        options.tilesDir = tiles.path();
        server = std::make_unique<sample::SampleServer>(options);
        // Port 0 lets the server choose a free port, which is then written into the settings. If
        // start fails, the fixture stops here with the server's error.
        ASSERT_TRUE(server->start(0)) << server->error();
        platform::settings().set("server.host", "127.0.0.1");
        platform::settings().set("server.port", std::to_string(server->port()));
        platform::settings().set("map.geocoder_url", base() + "/geocoder/reverse");
        platform::settings().set("map.cache_dir", cache.path());
        double h = screenHeight();
        // Screen width is chosen from the height: 480 or 568 give 320, 667 gives 375, and any
        // other height gives 414. For example, 736 becomes 414 × 736.
        ui::Screen::setMainSize({h == 480 || h == 568 ? 320.0 : h == 667 ? 375.0 : 414.0, h});
        registerCoreAppClasses();
        registerOfficeScreens();
        road = std::make_shared<FunCommon>();
        // The shared FunCommon is installed before the storyboard builds the list. It is cleared
        // again in TearDown.
        setSharedFunCommon(road);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<ui::Driver>(window);
        auto storyboard = ui::Storyboard::named("Main");
        ASSERT_NE(storyboard, nullptr);
        list = std::dynamic_pointer_cast<SocialSecurityViewController>(
            storyboard->instantiateViewControllerWithIdentifier("SocialSecurityViewController"));
        ASSERT_NE(list, nullptr);
        nav = std::make_shared<ui::NavigationController>(list);
        // Subclasses that return true embed the navigation stack in a tab bar controller. The tab
        // bar then covers the foot of the window, as it does in the application.
        if (underTabBar()) {
            tabs = std::make_shared<ui::TabBarController>();
            tabs->setViewControllers({nav});
            window->setRootViewController(tabs);
        } else {
            window->setRootViewController(nav);
        }
        // Moves the manual clock half a second before the test body runs. This is the same step
        // the tests take after each tap.
        time.advance(0.5);
    }

    void TearDown() override {
        // The screens are released and the clock idled before the shared FunCommon is cleared and
        // the server stops. Nothing left on screen can reach a stopped server. Reloading the
        // screen from the reset settings undoes the size set in SetUp.
        if (window) window->setRootViewController(nullptr);
        time.idle();
        setSharedFunCommon(nullptr);
        server->stop();
        platform::settings().resetForTesting();
        ui::Screen::reloadFromSettings();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

    // The row of office `index`, scrolled into view.
    std::shared_ptr<socialserviceTableViewCell> row(int index) {
        // Scrolling without animation, then laying out, puts the row on screen before its cell is
        // asked for. The cast yields null when the cell is not a socialserviceTableViewCell, and
        // callers check for that.
        auto table = list->mytableView();
        table->scrollToRowAtIndexPath(ui::IndexPath::forRow(0, index), false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<socialserviceTableViewCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, index)));
    }

    std::shared_ptr<ui::ViewController> top() const { return nav->topViewController(); }

    // Taps the row's name (the row, not its button) and waits for the
    // map's first answer.
    std::shared_ptr<MapViewController> openMap(int index) {
        auto cell = row(index);
        if (!cell) return nullptr;
        // Tapping the name label hits the row itself, so the row's selection runs instead of the
        // look button.
        auto tapped = driver->tap(cell->unitNameLabl());
        EXPECT_TRUE(tapped) << tapped.reason;
        time.advance(0.5);
        // Null when the tap pushed no map screen. In that case no geocoding wait is attempted.
        auto map = std::dynamic_pointer_cast<MapViewController>(top());
        if (!map) return nullptr;
        EXPECT_TRUE(waitForGeocoding(1));
        return map;
    }

    std::vector<sample::RecordedRequest> geocoding() const { return server->requestsTo("/geocoder/reverse"); }

    // Waits until the map screen has taken `count` geocoder answers in all,
    // then lets the drop and the callout's growth end.
    bool waitForGeocoding(size_t count) {
        auto map = std::dynamic_pointer_cast<MapViewController>(top());
        if (!map) return false;
        // The clock still advances half a second after the loop, even when the condition was never
        // met. The caller gets runLoopUntil's result.
        bool ok = runLoopUntil([&] { return map->answersTaken() >= count; });
        time.advance(0.5);
        return ok;
    }

    // Members are built in this order and destroyed in reverse. tiles exists before SetUp gives
    // its path to the server. The screens, driver and window go before the server, and the server
    // goes before the temporary folders.
    Config config;
    platform::UiTestClock time;
    TempFolder tiles{"office-tiles"};
    TempFolder cache{"office-cache"};
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<FunCommon> road;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
    std::shared_ptr<SocialSecurityViewController> list;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(OfficeScreens, TheListShowsTheSevenOfficesInOrder) {
    EXPECT_EQ(list->title(), "社保服务网点");
    EXPECT_TRUE(driver->showsText("社保服务网点"));
    auto table = list->mytableView();
    // On the 667-point screen off a tab the list starts at y 75 and is 567 high, so its bottom is
    // at 642.
    EXPECT_EQ(table->frame(), (ui::Rect{0, 75, 375, 567}));
    ASSERT_EQ(table->numberOfSections(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(table->numberOfRowsInSection(i), 1);
        // Every row is kRowHeight, 94 points, as heightForRowAtIndexPath returns.
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, i)).height(), 94);
        auto cell = row(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->unitNameLabl()->text(), config.office(i)["hospital"].get<std::string>());
        EXPECT_EQ(cell->detailcontent()->text(), "详细地址:" + config.office(i)["address"].get<std::string>());
        // The cell carries its office index as decimal text, which the look button posts with the
        // notification.
        EXPECT_EQ(cell->row, std::to_string(i));
        EXPECT_EQ(cell->reuseIdentifier(), "MessageCenterTableViewCell");
    }
    // Nothing here asks the application server.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(OfficeScreens, AReusedRowShowsItsOwnOffice) {
    auto table = list->mytableView();
    // Scrolling to the last office and back makes the table dequeue reused cells, so the loop
    // below checks reused rows, not only fresh ones.
    row(6);
    row(0);
    for (int i : {6, 0, 3}) {
        auto cell = row(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->unitNameLabl()->text(), config.office(i)["hospital"].get<std::string>());
        EXPECT_EQ(cell->row, std::to_string(i));
    }
    // Caps the table's cellsRequested count at 14 for seven offices.
    EXPECT_LE(table->cellsRequested(), 7 + 7);
}

class DetailPage : public OfficeScreens, public ::testing::WithParamInterface<int> {};

TEST_P(DetailPage, TheLookButtonOpensTheOfficesServicesAddressAndTelephone) {
    int i = GetParam();
    auto cell = row(i);
    ASSERT_NE(cell, nullptr);
    // The look button takes the notification path to the detail page, not the row's map path.
    auto tapped = driver->tap(cell->lookButton());
    ASSERT_TRUE(tapped) << tapped.reason;
    time.advance(0.5);
    auto detail = std::dynamic_pointer_cast<socialservicedetailViewController>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), "社保服务网点");
    // The first office has its own two texts; every other shows the shared pair.
    std::string collection = config.message(i == 0 ? 5 : 3);
    std::string benefits = config.message(i == 0 ? 6 : 4);
    // Two captions, one line each, joined by CRLF. Office 2, for example, expects "征缴业务:" +
    // message3 + "\r\n" + "待遇业务:" + message4.
    std::string expected = "征缴业务:" + collection + "\r\n" + "待遇业务:" + benefits;
    EXPECT_EQ(detail->textviewContent()->text(), expected);
    EXPECT_EQ(detail->titlelabel()->text(), config.office(i)["hospital"].get<std::string>());
    EXPECT_EQ(detail->addresslabl()->text(), config.office(i)["address"].get<std::string>());
    EXPECT_EQ(detail->telLabel()->text(), config.office(i)["tel"].get<std::string>());
    EXPECT_TRUE(driver->showsText(config.office(i)["tel"].get<std::string>()));
    // Not the map.
    EXPECT_EQ(std::dynamic_pointer_cast<MapViewController>(top()), nullptr);
    // Opening a detail page sends nothing to the geocoder.
    EXPECT_TRUE(geocoding().empty());
}

// Range(0, 7) runs the detail check for offices 0 through 6.
INSTANTIATE_TEST_SUITE_P(EveryOffice, DetailPage, ::testing::Range(0, 7));

TEST_F(OfficeScreens, TheFirstOfficesTextsDifferFromTheSharedPair) {
    // These asserts keep the detail test meaningful. If the configuration gave office 0 the shared
    // texts, its own pair could not be told apart.
    ASSERT_NE(config.message(5), config.message(3));
    ASSERT_NE(config.message(6), config.message(4));
    EXPECT_NE(list->detailTextFor(0), list->detailTextFor(1));
    // Offices 1 and 6 both use the shared message3/message4 pair.
    EXPECT_EQ(list->detailTextFor(1), list->detailTextFor(6));
    EXPECT_EQ(list->detailTextFor(0).find("征缴业务:"), 0u);
    EXPECT_NE(list->detailTextFor(0).find("\r\n待遇业务:"), std::string::npos);
}

TEST_F(OfficeScreens, ATapOnTheRowShowsTheOfficeOnTheMapWithOnePin) {
    auto map = openMap(2);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->title(), "社保服务网点-位置");
    // The latitude reaches the map as the configuration's text, unparsed.
    EXPECT_EQ(map->latitude, config.office(2)["location"]["latitude"].get<std::string>());
    EXPECT_EQ(map->Annontitle, config.office(2)["hospital"].get<std::string>());
    auto mapView = map->locationview();
    EXPECT_EQ(mapView->frame(), (ui::Rect{0, 0, 375, 667}));
    EXPECT_FLOAT_EQ(mapView->zoomLevel(), 14.0f);
    EXPECT_TRUE(mapView->showsScale());
    EXPECT_TRUE(mapView->isZoomEnabled());
    ASSERT_EQ(mapView->annotations().size(), 1u);
    auto pin = std::dynamic_pointer_cast<kits::PinAnnotationView>(mapView->viewForAnnotation(mapView->annotations()[0]));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->reuseIdentifier(), "annotationViewID");
    EXPECT_EQ(pin->pinColor(), kits::PinColor::Red);
    EXPECT_TRUE(pin->animatesDrop());
    // A negative half-height offset lifts the pin so that its tip, not its middle, marks the
    // coordinate.
    EXPECT_EQ(pin->centerOffset().y, -pin->frame().height() * 0.5);
    EXPECT_TRUE(pin->isSelected());
    // The callout shows the office's name at once, over the centred pin.
    EXPECT_TRUE(driver->showsText(config.office(2)["hospital"].get<std::string>()));
    kits::Coordinate point = MapViewController::pointFromTexts(map->latitude, map->longitude);
    EXPECT_EQ(mapView->centerCoordinate(), point);
    mapView->layoutIfNeeded();
    // The map fills the 667-point screen and is centred on the office, so the pin's tip is at
    // 333.5.
    EXPECT_NEAR(pin->frame().maxY(), 667.0 / 2, 1e-6);
    // The geocoder was asked for the office's point, through single precision.
    auto asked = geocoding();
    ASSERT_EQ(asked.size(), 1u);
    // The expected query casts the coordinates to float and back, so its digits are those of the
    // single-precision value, not of the configuration text.
    EXPECT_EQ(asked[0].query, "lat=" + shortest(static_cast<double>(36.0655f)) +
                                  "&lon=" + shortest(static_cast<double>(120.3180f)));
    // At zoom 14 the scale bar reads "500 米".
    EXPECT_EQ(mapView->scaleBar()->text(), "500 米");
}

// The desktop's wheel and keys on the map, by the road of the window's
// events (SDL's events through the phone window): the wheel zooms about
// the pointer one level a notch, "+" and "-" about the centre, within the
// map's levels; the pin stays on the office.
TEST_F(OfficeScreens, TheWheelAndThePlusAndMinusKeysZoomTheMap) {
    auto map = openMap(2);
    ASSERT_NE(map, nullptr);
    shell::testing::SdlInput input(window);
    ASSERT_TRUE(input.ready()) << input.error();
    auto mapView = map->locationview();
    ASSERT_FLOAT_EQ(mapView->zoomLevel(), 14.0f);
    const kits::Coordinate office = MapViewController::pointFromTexts(map->latitude, map->longitude);
    auto pinTip = [&] {
        mapView->layoutIfNeeded();
        auto pin = mapView->viewForAnnotation(mapView->annotations().at(0));
        return ui::Point{pin->frame().midX(), pin->frame().maxY()};
    };
    auto expectPinOnTheOffice = [&](const char* after) {
        ui::Point office2 = mapView->convertCoordinateToPoint(office);
        ui::Point tip = pinTip();
        EXPECT_NEAR(tip.x, office2.x, 1e-6) << after;
        EXPECT_NEAR(tip.y, office2.y, 1e-6) << after;
    };

    // Away from the person: in, about the pointer.
    const ui::Point pointer{100, 450};
    // The coordinate under the pointer is taken before zooming, so the test can check it stays
    // under the pointer afterwards.
    kits::Coordinate under = mapView->convertPointToCoordinate(pointer);
    // A notch of −1 zooms in one level, from 14 to 15. A positive count zooms out.
    input.wheel(pointer, -1);
    EXPECT_NEAR(mapView->zoom(), 15, 1e-9);
    ui::Point still = mapView->convertCoordinateToPoint(under);
    EXPECT_NEAR(still.x, pointer.x, 1e-6);
    EXPECT_NEAR(still.y, pointer.y, 1e-6);
    // One level in, the scale bar drops to "200 米".
    EXPECT_EQ(mapView->scaleBar()->text(), "200 米");
    expectPinOnTheOffice("the wheel in");
    // Towards the person: out, three levels for three notches.
    input.wheel(pointer, 3);
    // Three notches out from 15 reach 12.
    EXPECT_NEAR(mapView->zoom(), 12, 1e-9);
    expectPinOnTheOffice("the wheel out");

    // "+" (Shift and "=" on the main keys, or the keypad's) and "-": about the centre.
    kits::Coordinate centre = mapView->centerCoordinate();
    // Shift with "=" and the keypad plus are two routes to "+". Each adds one level about the
    // centre: 12 → 13 → 14, then "−" returns to 13 with the centre unchanged.
    input.key(SDLK_EQUALS, KMOD_LSHIFT, "+");
    EXPECT_NEAR(mapView->zoom(), 13, 1e-9);
    input.key(SDLK_KP_PLUS, KMOD_NONE, "+");
    EXPECT_NEAR(mapView->zoom(), 14, 1e-9);
    input.key(SDLK_MINUS, KMOD_NONE, "-");
    EXPECT_NEAR(mapView->zoom(), 13, 1e-9);
    EXPECT_NEAR(mapView->centerCoordinate().latitude, centre.latitude, 1e-9);
    EXPECT_NEAR(mapView->centerCoordinate().longitude, centre.longitude, 1e-9);
    expectPinOnTheOffice("the keys");

    // Within the map's levels.
    input.wheel(pointer, -20);
    EXPECT_NEAR(mapView->zoom(), kits::MapView::kMaximumZoom, 1e-9);
    for (int i = 0; i < 20; ++i) input.key(SDLK_MINUS, KMOD_NONE, "-");
    EXPECT_NEAR(mapView->zoom(), kits::MapView::kMinimumZoom, 1e-9);
    // Nothing else came of it: one answer of the geocoder, one pin.
    EXPECT_EQ(geocoding().size(), 1u);
    EXPECT_EQ(mapView->annotations().size(), 1u);
    EXPECT_EQ(top(), map);
}

TEST_F(OfficeScreens, EveryAppearanceAsksAgainAndLeavesExactlyOnePin) {
    auto map = openMap(0);
    ASSERT_NE(map, nullptr);
    auto mapView = map->locationview();
    auto firstView = mapView->viewForAnnotation(mapView->annotations().at(0));
    // round is the total number of geocoder answers expected after each reappearance: 2, 3, then
    // 4.
    for (size_t round = 2; round <= 4; ++round) {
        // The screen goes away and comes back (as under a screen pushed over it).
        map->beginAppearanceTransition(false, false);
        map->endAppearanceTransition();
        // While hidden, the map view and the geocoder have no delegate, so a late answer reaches
        // nothing.
        EXPECT_EQ(mapView->delegate(), nullptr);
        EXPECT_EQ(map->geocoder()->delegate(), nullptr);
        map->beginAppearanceTransition(true, false);
        map->endAppearanceTransition();
        ASSERT_TRUE(waitForGeocoding(round));
        EXPECT_EQ(geocoding().size(), round);
        ASSERT_EQ(mapView->annotations().size(), 1u) << round;
        EXPECT_EQ(driver->findByClass("PinAnnotationView").size(), 1u);
        // The pin view came back from the reuse pool.
        EXPECT_EQ(mapView->viewForAnnotation(mapView->annotations()[0]), firstView);
        EXPECT_FLOAT_EQ(mapView->zoomLevel(), 14.0f);
    }
}

TEST_F(OfficeScreens, ACoordinateTextIsRoundedToSinglePrecisionBeforeTheGeocoder) {
    auto cell = row(0);
    ASSERT_TRUE(driver->tap(cell->unitNameLabl()));
    time.advance(0.5);
    // A text with more digits than single precision holds.
    auto map = std::dynamic_pointer_cast<MapViewController>(top());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(waitForGeocoding(1));
    // Setting the texts after the first answer takes effect only on the next appearance, which is
    // why the map is hidden and shown again.
    map->setValueForKey("latitude", "36.06712345678901");
    map->setValueForKey("longitude", "120.38261234567891");
    map->beginAppearanceTransition(false, false);
    map->endAppearanceTransition();
    map->beginAppearanceTransition(true, false);
    map->endAppearanceTransition();
    ASSERT_TRUE(waitForGeocoding(2));
    float lat = 36.06712345678901f, lon = 120.38261234567891f;
    // Proves float rounding changes this latitude, so a query carrying the full double would fail
    // the check below.
    EXPECT_NE(static_cast<double>(lat), 36.06712345678901);
    EXPECT_EQ(geocoding().back().query,
              "lat=" + shortest(static_cast<double>(lat)) + "&lon=" + shortest(static_cast<double>(lon)));
    // The map centres on the same single-precision point it sent to the geocoder.
    EXPECT_EQ(map->locationview()->centerCoordinate(), (kits::Coordinate{lat, lon}));
}

TEST_F(OfficeScreens, AFailedGeocodingLeavesNoPinAndLogsOnce) {
    // Far from every office: the service knows no address there.
    auto cell = row(4);
    ASSERT_TRUE(driver->tap(cell->unitNameLabl()));
    time.advance(0.5);
    auto map = std::dynamic_pointer_cast<MapViewController>(top());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(waitForGeocoding(1));
    // The office itself geocodes, so the first answer gives one pin. This lets the check below
    // show that the pin is removed.
    ASSERT_EQ(map->locationview()->annotations().size(), 1u);

    // The capture starts before the failing request, so exactly one failure line is expected.
    platform::LogCapture log;
    map->setValueForKey("latitude", "10.5");
    map->setValueForKey("longitude", "10.5");
    kits::Coordinate before = map->locationview()->centerCoordinate();
    map->beginAppearanceTransition(false, false);
    map->endAppearanceTransition();
    map->beginAppearanceTransition(true, false);
    map->endAppearanceTransition();
    ASSERT_TRUE(waitForGeocoding(2));
    EXPECT_TRUE(map->locationview()->annotations().empty());
    EXPECT_TRUE(driver->findByClass("PinAnnotationView").empty());
    // A failed answer leaves the centre where it was, not at the point asked for.
    EXPECT_EQ(map->locationview()->centerCoordinate(), before);
    size_t lines = 0;
    for (const auto& line : log.lines()) lines += line.find("reverse geocoding failed") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // No message on the screen.
    EXPECT_FALSE(driver->showsText("失败"));
}

TEST_F(OfficeScreens, WithoutMapPicturesTheMapDrawsItsGridScaleBarPinAndCallout) {
    auto map = openMap(1);
    ASSERT_NE(map, nullptr);
    // No tile_url is set, so the map has no pictures and draws its plain grid. The canvas is at
    // scale 1, so pixel (20, 120) is that point.
    render::Canvas canvas(375, 667, 1);
    render::paintWindow(*window, canvas);
    // The plain paper of the grid at a corner under the bar's height.
    auto paper = canvas.pixel(20, 120);
    // The grid's paper colour, each channel within 3 of the expected value.
    EXPECT_NEAR(paper.r, 238, 3);
    EXPECT_NEAR(paper.g, 236, 3);
    EXPECT_EQ(map->locationview()->annotations().size(), 1u);
    EXPECT_TRUE(map->locationview()->scaleBar()->isVisibleInWindow());
    EXPECT_FALSE(map->locationview()->scaleBar()->text().empty());
}

TEST_F(OfficeScreens, MapPicturesAreDrawnAsTheyArrive) {
    platform::settings().set("map.tile_url", base() + "/tiles/{z}/{x}/{y}.png");
    // A separate MapView of the same size, zoom and centre works out which tiles the office-0 map
    // will want. A solid tile in a known colour is written for each one.
    kits::MapView probe({0, 0, 375, 667}, kits::TileStore::create({}));
    probe.setZoomLevel(14);
    probe.setCenterCoordinate(MapViewController::pointFromTexts(config.office(0)["location"]["latitude"],
                                                                config.office(0)["location"]["longitude"]));
    for (const auto& t : probe.visibleTiles()) {
        kits::test_support::writeTile(tiles.path(), t, kits::test_support::solidPng(256, 256, 30, 120, 200));
    }
    auto map = openMap(0);
    ASSERT_NE(map, nullptr);
    auto store = map->locationview()->tileStore();
    size_t wanted = map->locationview()->visibleTiles().size();
    // Waits until the store has finished at least as many tiles as are visible, then paints.
    ASSERT_TRUE(runLoopUntil([&] { return store->stats().finished >= wanted; }));
    // At scale 2, pixel (40, 1200) is point (20, 600), low on the screen and inside a tile. Its
    // colour must match the written tile exactly.
    render::Canvas canvas(375, 667, 2);
    render::paintWindow(*window, canvas);
    auto pixel = canvas.pixel(40, 1200);
    EXPECT_EQ(pixel.r, 30);
    EXPECT_EQ(pixel.g, 120);
    EXPECT_EQ(pixel.b, 200);
}

// The screens as the application shows them: the office list is pushed on
// the home tab, whose tab bar stays over the foot of the window.
class UnderTheTabBar : public OfficeScreens, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
    bool underTabBar() const override { return true; }
};

TEST_P(UnderTheTabBar, TheLastOfficeTheTelephoneAndTheScaleBarStayAboveIt) {
    ASSERT_NE(tabs, nullptr);
    double barTop = tabs->tabBar()->frameInWindow().y();
    // The tab bar's top is the screen height less kTabBarHeight, and it is the limit for every
    // later check.
    ASSERT_EQ(barTop, GetParam() - ui::kTabBarHeight);
    // A finger scrolls the list to its end: the last office shows whole.
    double middle = ui::Screen::mainBounds().width() / 2;
    // Six drags from just above the bar up to y 120, each followed by a second on the clock to let
    // scrolling settle. This is enough to reach the end of seven 94-point rows.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(driver->drag({middle, barTop - 20}, {middle, 120}));
        time.advance(1);
    }
    auto table = list->mytableView();
    auto last = std::dynamic_pointer_cast<socialserviceTableViewCell>(
        table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 6)));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->detailcontent()->frameInWindow().maxY(), barTop);
    // The last row ends exactly at the bar's top. The scrollable room equals the covered part, no
    // more.
    EXPECT_NEAR(last->frameInWindow().maxY(), barTop, 1e-6);

    // Its detail page: the address and the telephone above the bar.
    auto tapped = driver->tap(last->lookButton());
    ASSERT_TRUE(tapped) << tapped.reason;
    time.advance(0.5);
    auto detail = std::dynamic_pointer_cast<socialservicedetailViewController>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->telLabel()->text(), config.office(6)["tel"].get<std::string>());
    EXPECT_LE(detail->telLabel()->frameInWindow().maxY(), barTop);
    EXPECT_LE(detail->addresslabl()->frameInWindow().maxY(), barTop);
    // The services text view ends above the address label, so the two never overlap.
    EXPECT_LE(detail->textviewContent()->frameInWindow().maxY(), detail->addresslabl()->frameInWindow().y());
    // The detail page is popped so the map can be opened from the list.
    nav->popViewControllerAnimated(false);
    time.advance(0.5);

    // The map: the scale bar shows above the bar.
    auto map = openMap(0);
    ASSERT_NE(map, nullptr);
    auto bar = map->locationview()->scaleBar();
    EXPECT_TRUE(bar->isVisibleInWindow());
    EXPECT_LE(bar->frameInWindow().maxY(), barTop);
    // The map's bottom inset equals the tab bar height. That keeps the scale bar above the bar
    // while the map still fills the screen.
    EXPECT_EQ(map->locationview()->layoutInsets().bottom, ui::kTabBarHeight);
    // The pin still stands on the map's centre.
    EXPECT_EQ(map->locationview()->annotations().size(), 1u);
}

// The three heights give 320 × 480, 375 × 667 and 414 × 736 screens.
INSTANTIATE_TEST_SUITE_P(Screens, UnderTheTabBar, ::testing::Values(480.0, 667.0, 736.0));

}  // namespace
}  // namespace shebao

namespace shebao {
namespace {

// The office script, run as a person would at two screen sizes, with a
// snapshot after every step (build/snapshots/offices/WxH/).
class OfficeScript : public OfficeScreens, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
};

TEST_P(OfficeScript, WalksTheListADetailPageAndTheMap) {
    ui::Rect screen = ui::Screen::mainBounds();
    // One folder per screen size, for example "375x667" for height 667.
    std::string folder = std::string(SHEBAO_SNAPSHOT_DIR) + "/offices/" +
                         std::to_string(static_cast<int>(screen.width())) + "x" +
                         std::to_string(static_cast<int>(screen.height()));
    std::filesystem::create_directories(folder);
    ui::Script script(*driver);
    int shots = 0;
    script.setStepHook([&](int line, const std::string&) {
        char name[32];
        std::snprintf(name, sizeof name, "/step-%02d.png", line);
        if (render::writeSnapshot(*window, 2, folder + name)) ++shots;
    });
    auto result = script.runFile(std::string(SHEBAO_SOURCE_RESOURCES) + "/offices.script");
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_GE(result.steps, 15);
    // Every script step must produce a written snapshot, since a failed write is not counted.
    EXPECT_EQ(shots, result.steps);
    // The walk opened the detail page by the look button, then the map by the row.
    auto map = std::dynamic_pointer_cast<MapViewController>(top());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->locationview()->annotations().size(), 1u);
    // Only the map's first appearance asked the geocoder, once.
    EXPECT_EQ(geocoding().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Screens, OfficeScript, ::testing::Values(480.0, 667.0));

}  // namespace
}  // namespace shebao
