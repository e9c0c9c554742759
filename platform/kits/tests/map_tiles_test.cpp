// The tile store and the map view against the sample server on loopback:
// fetching, the two caches, broken pictures, an unreachable server; pins,
// the reuse pool, the drop, callouts and gestures.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/ui_test_clock.h"
#include "platform/driver/driver.h"
#include "platform/kits/map_view.h"
#include "platform/kits/reverse_geocoder.h"
#include "platform/kits/tests/map_test_support.h"
#include "platform/kits/tile_store.h"
#include "platform/ui/window.h"
#include "sample-server/sample_server.h"

namespace kits {
namespace {

using test_support::runLoopUntil;
using test_support::solidPng;
using test_support::TempFolder;
using test_support::writeTile;

// Every map in these tests is centred here; at zoom 14 the tile under this point is the first one
// a map lists.
const Coordinate kOffice{36.0671, 120.3826};

// Members are built before SetUp in the order declared and destroyed in reverse, so the server
// unique_ptr is released before the cache and tiles folders are removed. The server serves the
// tiles folder, and each store keeps its disk cache in the separate cache folder.
class MapTiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A setting written by an earlier test, such as map.geocoder_url in the Geocoding tests,
        // would otherwise carry into this one.
        platform::settings().resetForTesting();
        sample::SampleServer::Options options;
        // The server's own log lines go nowhere.
        options.log = [](const std::string&) {};
        options.tilesDir = tiles.path();
        server = std::make_unique<sample::SampleServer>(options);
        // Port 0 leaves the choice of a free port to the system, and port() reads back the one
        // taken. A failed ASSERT here ends the test before its body runs.
        ASSERT_TRUE(server->start(0)) << server->error();
    }
    void TearDown() override {
        server->stop();
        platform::settings().resetForTesting();
    }

    // The template keeps the {z}/{x}/{y} placeholders for the store to fill. Its /tiles/ prefix is
    // what tileRequests counts by.
    std::string tileTemplate() const {
        return "http://127.0.0.1:" + std::to_string(server->port()) + "/tiles/{z}/{x}/{y}.png";
    }
    // An empty address gives a store with no server, which the tests below use to build probe maps
    // that fetch nothing.
    TileStoreConfig config(const std::string& address) const {
        TileStoreConfig c;
        c.address = address;
        c.cacheBase = cache.path();
        c.threads = 3;
        c.timeoutSeconds = 5;
        return c;
    }
    // Every tile of `map` as a served picture of its own colour.
    void serveTiles(const std::vector<TileAddress>& wanted) {
        // Each tile gets its own red value, 40 + x % 200, which stays within 40..239. For example,
        // x = 13001 gives red 41, so neighbouring columns differ and a wrong placement shows in
        // the pixel check.
        for (const auto& t : wanted) writeTile(tiles.path(), t, solidPng(256, 256, 40 + t.x % 200, 90, 140));
    }
    size_t tileRequests() const {
        size_t n = 0;
        // `rfind(prefix, 0) == 0` tests for a prefix only, and the bool adds 0 or 1 to the count.
        for (const auto& r : server->requests()) n += r.path.rfind("/tiles/", 0) == 0;
        return n;
    }
    // A map of 320 x 480 at zoom 14 over the office, shown in a window.
    std::shared_ptr<MapView> showMap(const std::shared_ptr<TileStore>& store) {
        // The frame, zoom and centre match the probe maps the tests build, so the probe's
        // visibleTiles lists the same tiles this map will show.
        auto map = std::make_shared<MapView>(ui::Rect{0, 0, 320, 480}, store);
        map->setZoomLevel(14);
        map->setCenterCoordinate(kOffice);
        window->addSubview(map);
        map->viewWillAppear();
        return map;
    }
    bool allArrived(const std::shared_ptr<TileStore>& store, size_t count) {
        // The store's finished count takes in good, broken and failed tiles alike. This answers
        // false after the 20 s real-time default of runLoopUntil.
        return runLoopUntil([&] { return store->stats().finished >= count; });
    }

    // The test clock; tests advance it or idle it to move drop animations, retry times and queued
    // work along.
    platform::UiTestClock time;
    TempFolder tiles{"tiles"};
    TempFolder cache{"tile-cache"};
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
};

TEST_F(MapTiles, VisibleTilesArriveFromTheServerAndAreDrawnWhenTheyCome) {
    auto store = TileStore::create(config(tileTemplate()));
    // The probe is never put in a window; it only works out which tiles to write before the shown
    // map asks for them.
    MapView probe({0, 0, 320, 480}, store);
    probe.setZoomLevel(14);
    probe.setCenterCoordinate(kOffice);
    auto wanted = probe.visibleTiles();
    // A 320 x 480 view is wider and taller than one 256-point tile, so it spans at least two
    // columns and two rows, which is at least 4 tiles.
    ASSERT_GE(wanted.size(), 4u);
    // The tile under the centre comes first.
    EXPECT_EQ(wanted.front(), tilePosition(kOffice, 14).tile);
    // The files must exist before showMap, since the first fetch of each tile goes straight to the
    // server.
    serveTiles(wanted);

    auto map = showMap(store);
    ASSERT_TRUE(allArrived(store, wanted.size()));
    for (const auto& t : wanted) {
        auto bitmap = store->cached(t);
        ASSERT_NE(bitmap, nullptr) << t.z << "/" << t.x << "/" << t.y;
        // The pixel at (10, 10) must carry the same colour formula that serveTiles wrote for this
        // tile.
        EXPECT_EQ(bitmap->row(10)[10], ui::Bitmap::pack(40 + t.x % 200, 90, 140));
    }
    // One request a tile counted on the server side: no tile was asked for twice.
    EXPECT_EQ(tileRequests(), wanted.size());
    EXPECT_EQ(store->stats().serverRequests, wanted.size());
    EXPECT_EQ(store->stats().broken + store->stats().failures, 0u);
    // Each went to the disk cache as it came.
    EXPECT_EQ(store->disk()->count(), wanted.size());
}

TEST_F(MapTiles, ASecondViewOfTheSameAreaAsksTheServerNothing) {
    // The probe's store has an empty address, so computing the tile list sends nothing.
    MapView probe({0, 0, 320, 480}, TileStore::create(config("")));
    probe.setZoomLevel(14);
    probe.setCenterCoordinate(kOffice);
    auto wanted = probe.visibleTiles();
    serveTiles(wanted);
    {
        // This store and its map live only in this block. The map is taken out of the window
        // before both go.
        auto store = TileStore::create(config(tileTemplate()));
        auto map = showMap(store);
        ASSERT_TRUE(allArrived(store, wanted.size()));
        // The same view again, on the same store: all in memory.
        map->viewWillDisappear();
        // After the map disappears and reappears on the same store, the server count stays the
        // same, so every tile comes from memory.
        map->viewWillAppear();
        time.idle();
        EXPECT_EQ(store->stats().serverRequests, wanted.size());
        map->removeFromSuperview();
    }
    // These are counted from the server's own request list, not from the store's stats.
    size_t before = tileRequests();
    ASSERT_EQ(before, wanted.size());

    // A new store (as after a restart) reads the disk cache instead.
    auto again = TileStore::create(config(tileTemplate()));
    // The new store uses the same cache.path() as the first one, so it finds the files written
    // there, and diskHits counts each tile.
    auto map = showMap(again);
    ASSERT_TRUE(allArrived(again, wanted.size()));
    EXPECT_EQ(tileRequests(), before);
    EXPECT_EQ(again->stats().serverRequests, 0u);
    EXPECT_EQ(again->stats().diskHits, wanted.size());
    for (const auto& t : wanted) EXPECT_NE(again->cached(t), nullptr);
}

TEST_F(MapTiles, ABrokenTileIsDroppedAndNotAskedForAgainAtOnce) {
    auto store = TileStore::create(config(tileTemplate()));
    MapView probe({0, 0, 320, 480}, store);
    probe.setZoomLevel(14);
    probe.setCenterCoordinate(kOffice);
    auto wanted = probe.visibleTiles();
    serveTiles(wanted);
    // front() is the centre tile, and back() is the last one listed; the two differ because at
    // least 4 tiles are wanted.
    TileAddress broken = wanted.front();
    TileAddress text = wanted.back();
    std::string png = solidPng(256, 256, 1, 2, 3);
    // Thirty bytes short: the file begins like the PNG but cannot be decoded to the end.
    writeTile(tiles.path(), broken, png.substr(0, png.size() - 30));  // cut short
    // A text body served under a .png name.
    writeTile(tiles.path(), text, "<html><body>Service Temporarily Unavailable</body></html>");

    // The capture must exist before showMap so that the drop message is caught.
    platform::LogCapture log;
    auto map = showMap(store);
    ASSERT_TRUE(allArrived(store, wanted.size()));
    EXPECT_EQ(store->cached(broken), nullptr);
    EXPECT_EQ(store->cached(text), nullptr);
    // Both bad tiles count as broken and as finished, which is why allArrived still waits for
    // wanted.size().
    EXPECT_EQ(store->stats().broken, 2u);
    EXPECT_EQ(store->stats().delivered, wanted.size() - 2);
    // Nothing of them reaches the disk cache.
    EXPECT_EQ(store->disk()->count(), wanted.size() - 2);
    // Logged once, not once a tile.
    size_t lines = 0;
    // Only the lines that carry the drop phrase are counted. Two broken tiles must give a single
    // line.
    for (const auto& line : log.lines()) lines += line.find("map: dropped tile") != std::string::npos;
    EXPECT_EQ(lines, 1u);

    // Panning back and forth does not ask for them again right away ...
    size_t asked = tileRequests();
    // A tiny pan there and back makes the map look at its visible tiles again while the same tiles
    // stay in view.
    map->setCenterCoordinate({kOffice.latitude + 0.0001, kOffice.longitude});
    map->setCenterCoordinate(kOffice);
    time.idle();
    EXPECT_EQ(tileRequests(), asked);
    // ... but after the retry time it does.
    time.advance(store->config().retrySeconds + 1);
    map->setCenterCoordinate({kOffice.latitude + 0.0002, kOffice.longitude});
    // finished is cumulative for this store, so wanted.size() + 2 means the two retried tiles have
    // finished a second time. The files are unchanged, so they break again.
    ASSERT_TRUE(runLoopUntil([&] { return store->stats().finished >= wanted.size() + 2; }));
    // Only the two broken tiles went back to the server; the good ones were served from memory.
    EXPECT_EQ(tileRequests(), asked + 2);
}

TEST_F(MapTiles, AnUnreachableTileServerLeavesTheGridAndLogsOnce) {
    // A port nothing listens on: the server is stopped after taking it.
    auto closed = std::make_unique<sample::SampleServer>(sample::SampleServer::Options{});
    // Starting on port 0 and then stopping leaves a port that was just free and now has no
    // listener.
    ASSERT_TRUE(closed->start(0));
    int port = closed->port();
    closed->stop();
    auto store = TileStore::create(config("http://127.0.0.1:" + std::to_string(port) + "/{z}/{x}/{y}.png"));

    platform::LogCapture log;
    auto map = showMap(store);
    auto wanted = map->visibleTiles();
    ASSERT_TRUE(allArrived(store, wanted.size()));
    // Every tile ends as a failure, none as broken, and nothing is written to disk.
    EXPECT_EQ(store->stats().failures, wanted.size());
    EXPECT_EQ(store->stats().delivered, 0u);
    EXPECT_EQ(store->disk()->count(), 0u);
    size_t lines = 0;
    for (const auto& line : log.lines()) lines += line.find("map: no tile") != std::string::npos;
    // One log line for the whole grid, not one per tile.
    EXPECT_EQ(lines, 1u);
}

TEST_F(MapTiles, WithoutATileServerNothingIsAsked) {
    auto store = TileStore::create(config(""));
    auto map = showMap(store);
    // Idling lets any queued work run, so a request that was started would show in the counts.
    time.idle();
    EXPECT_FALSE(store->hasServer());
    EXPECT_EQ(store->stats().serverRequests, 0u);
    // This is checked on both sides: the store's stats and the server's list.
    EXPECT_EQ(tileRequests(), 0u);
    // A template that is not an http(s) address with the three numbers is no server either.
    EXPECT_FALSE(TileStore::create(config("file:///tmp/{z}/{x}/{y}.png"))->hasServer());
}

TEST_F(MapTiles, ATileLargerThanTheLimitIsRefused) {
    auto c = config(tileTemplate());
    // The limit is 1024 bytes per tile; 308 builds a file larger than that.
    c.maxTileBytes = 1024;
    auto store = TileStore::create(c);
    TileAddress t = tilePosition(kOffice, 14).tile;
    // A noisy picture that does not compress below the limit.
    std::string big = solidPng(256, 256, 10, 20, 30);
    // Whatever size the PNG compresses to, the 4096 extra bytes alone put the file over the
    // 1024-byte limit.
    big.append(4096, 'x');
    writeTile(tiles.path(), t, big);
    // Asked for directly, with no map.
    store->request({t});
    ASSERT_TRUE(allArrived(store, 1));
    EXPECT_EQ(store->cached(t), nullptr);
    // An oversized tile is counted as broken and is not cached.
    EXPECT_EQ(store->stats().broken, 1u);
}

// The bytes of every file under `folder`, and whether the picture of `tile`
// is kept in the address folder `folder`.
std::uint64_t bytesUnder(const std::string& folder) {
    // Sums the sizes of all regular files at any depth, whatever their names. The standard
    // recursive iterator throws if the folder does not exist.
    std::uint64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}
// Tiles are kept as z/x/y.tile under the folder for an address.
bool kept(const std::string& folder, const TileAddress& t) {
    return std::filesystem::exists(folder + "/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" +
                                   std::to_string(t.y) + ".tile");
}

// The cache limit covers every address folder under cache.path() together. Pictures of an address
// other than the store's own go first, oldest first, before the store's own least recently used.
TEST_F(MapTiles, TheDiskLimitHoldsForTheWholeCacheAndAnEarlierAddressGoesFirst) {
    // Every tile is the same picture, so five fit the limit and six do not.
    std::string png = solidPng(256, 256, 30, 60, 90);
    std::vector<TileAddress> earlier, current;
    // Four tiles in row 6000 for the earlier address and six in row 6001 for the current one, all
    // with x from 13000 up.
    for (int i = 0; i < 4; ++i) earlier.push_back({14, 13000 + i, 6000});
    for (int i = 0; i < 6; ++i) current.push_back({14, 13000 + i, 6001});
    for (const auto& t : earlier) writeTile(tiles.path(), t, png);
    for (const auto& t : current) writeTile(tiles.path(), t, png);
    // The limit is five and a half pictures: for a 1000-byte picture that is 5500, so five fit and
    // a sixth does not.
    const std::uint64_t limit = 5 * png.size() + png.size() / 2;
    // One tile at a time, so that the order of use is known.
    auto fetchInTurn = [&](const std::shared_ptr<TileStore>& store, const std::vector<TileAddress>& wanted,
                           size_t from, size_t to) {
        // Tiles are asked for one at a time. The target i + 1 only works because finished counts
        // everything the store has finished, so `from` must equal the number this store has
        // already finished. That is why the second call on the same store starts at 3.
        for (size_t i = from; i < to; ++i) {
            store->request({wanted[i]});
            ASSERT_TRUE(allArrived(store, i + 1));
            ASSERT_NE(store->cached(wanted[i]), nullptr);
            // The real files on disk, across both address folders, are checked after every single
            // tile.
            ASSERT_LE(bytesUnder(cache.path()), limit) << "after tile " << i;
        }
    };
    std::string earlierAddress = tileTemplate();
    // The query part makes a different address, so folderFor gives a different folder; 353
    // confirms it.
    std::string currentAddress = tileTemplate() + "?style=night";
    std::string earlierFolder = DiskTileCache::folderFor(cache.path(), earlierAddress);
    std::string currentFolder = DiskTileCache::folderFor(cache.path(), currentAddress);
    ASSERT_NE(earlierFolder, currentFolder);
    {
        auto c = config(earlierAddress);
        c.diskLimitBytes = limit;
        // This store is a temporary that is gone by the end of the block, before the current
        // address's store is made.
        fetchInTurn(TileStore::create(c), earlier, 0, earlier.size());
    }
    // Four pictures are under the five-picture limit, so none is dropped.
    for (const auto& t : earlier) ASSERT_TRUE(kept(earlierFolder, t));

    // The address changes (a new setting, a new start): the earlier
    // address's pictures make room, the oldest first.
    auto c = config(currentAddress);
    c.diskLimitBytes = limit;
    auto store = TileStore::create(c);
    // The first current tile makes 5 pictures, which fits. The second makes 6, so earlier[0] goes.
    // The third makes 6 again, so earlier[1] goes. That leaves earlier[2], earlier[3] and
    // current[0..2].
    fetchInTurn(store, current, 0, 3);
    EXPECT_FALSE(kept(earlierFolder, earlier[0]));
    EXPECT_FALSE(kept(earlierFolder, earlier[1]));
    EXPECT_TRUE(kept(earlierFolder, earlier[2]));
    EXPECT_TRUE(kept(earlierFolder, earlier[3]));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(kept(currentFolder, current[i])) << i;

    // Once the earlier address has nothing left, the current one's least
    // recently used go; its newest stay.
    fetchInTurn(store, current, 3, current.size());
    for (const auto& t : earlier) EXPECT_FALSE(kept(earlierFolder, t));
    EXPECT_FALSE(std::filesystem::exists(earlierFolder));
    EXPECT_FALSE(kept(currentFolder, current[0]));
    for (size_t i = 1; i < current.size(); ++i) EXPECT_TRUE(kept(currentFolder, current[i])) << i;
    // Both counts must show exactly five pictures, so the cache keeps no other files of its own
    // under the base folder.
    EXPECT_EQ(store->disk()->totalBytes(), 5 * png.size());
    EXPECT_EQ(bytesUnder(cache.path()), 5 * png.size());
}

TEST(DiskTileCache, KeepsTheTotalUnderItsLimitDroppingTheLeastRecentlyUsed) {
    TempFolder folder{"disk-cache"};
    std::string bytes(1000, 'a');
    {
        // With 1000-byte entries and a 3500-byte limit, three fit at 3000 bytes and a fourth would
        // make 4000.
        DiskTileCache cache(folder.path(), 3500);
        cache.store({1, 0, 0}, bytes);
        cache.store({1, 0, 1}, bytes);
        cache.store({1, 1, 0}, bytes);
        // A successful load counts as a use, which leaves {1,0,1} as the least recently used.
        ASSERT_TRUE(cache.load({1, 0, 0}).has_value());  // now the most recent
        cache.store({1, 1, 1}, bytes);                   // over the limit: {1,0,1} goes
        EXPECT_EQ(cache.count(), 3u);
        EXPECT_EQ(cache.totalBytes(), 3000u);
        EXPECT_FALSE(cache.load({1, 0, 1}).has_value());
        // Dropping an entry deletes its file, not only the count.
        EXPECT_FALSE(std::filesystem::exists(folder.path() + "/1/0/1.tile"));
        // Larger than the whole limit: not kept.
        cache.store({2, 0, 0}, std::string(4000, 'b'));
        EXPECT_FALSE(cache.load({2, 0, 0}).has_value());
    }
    // A new cache on the folder finds what is there and keeps its limit.
    DiskTileCache reopened(folder.path(), 2500);
    EXPECT_EQ(reopened.count(), 2u);
    EXPECT_EQ(reopened.totalBytes(), 2000u);
    EXPECT_EQ(reopened.load({1, 0, 0}).value_or(""), bytes);
    // Files that are not tiles are left alone and not counted.
    std::ofstream(folder.path() + "/notes.txt") << "keep";
    DiskTileCache third(folder.path(), 2500);
    EXPECT_EQ(third.count(), 2u);
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/notes.txt"));
}

TEST(DiskTileCache, OtherServersFoldersCountAndGoFirstAndNothingElseIsTouched) {
    TempFolder base{"disk-cache-base"};
    std::string bytes(1000, 'a');
    // The three folders for three server addresses, all under one base.
    std::string older = DiskTileCache::folderFor(base.path(), "http://a.example/{z}/{x}/{y}.png");
    std::string newer = DiskTileCache::folderFor(base.path(), "http://b.example/{z}/{x}/{y}.png");
    std::string own = DiskTileCache::folderFor(base.path(), "http://c.example/{z}/{x}/{y}.png");
    {
        // Two earlier servers' pictures: one of a, then one of b.
        DiskTileCache a(older, 10000);
        // Each of the two short-lived caches writes one 1000-byte picture, far below its own
        // 10000-byte limit.
        a.store({1, 0, 0}, bytes);
        DiskTileCache b(newer, 10000);
        b.store({1, 0, 0}, bytes);
    }
    // Settle the order of use by the files' times, as a restart finds them.
    auto now = std::filesystem::file_time_type::clock::now();
    // The file times set their order of use: older two hours back, newer one hour back.
    std::filesystem::last_write_time(older + "/1/0/0.tile", now - std::chrono::hours(2));
    std::filesystem::last_write_time(newer + "/1/0/0.tile", now - std::chrono::hours(1));
    // Neither a folder of another name nor a file that is no picture counts or goes.
    std::filesystem::create_directories(base.path() + "/keep/1/0");
    std::ofstream(base.path() + "/keep/1/0/0.tile") << std::string(5000, 'k');
    std::ofstream(newer + "/notes.txt") << "keep";

    // The third argument is the base whose other address folders count toward this cache's limit.
    // It starts at 2000 bytes from a and b, with no entries of its own.
    DiskTileCache cache(own, 2500, base.path());
    EXPECT_EQ(cache.totalBytes(), 2000u);
    EXPECT_EQ(cache.count(), 0u);
    // 2000 + 1000 = 3000 is over 2500, so the oldest picture, a's, goes along with every folder it
    // leaves empty.
    cache.store({2, 1, 1}, bytes);  // 3000: a's picture goes, with its emptied folders
    EXPECT_FALSE(std::filesystem::exists(older));
    EXPECT_TRUE(std::filesystem::exists(newer + "/1/0/0.tile"));
    // Again 3000: b's picture and its emptied tile folders go, but b's folder stays because
    // notes.txt is still in it.
    cache.store({2, 1, 2}, bytes);  // b's goes; its folder keeps its notes
    EXPECT_FALSE(std::filesystem::exists(newer + "/1"));
    EXPECT_TRUE(std::filesystem::exists(newer + "/notes.txt"));
    // With no other pictures left, this cache's own least recently used entry, {2,1,1}, makes
    // room.
    cache.store({2, 1, 3}, bytes);  // then this server's least recently used
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.totalBytes(), 2000u);
    EXPECT_FALSE(cache.load({2, 1, 1}).has_value());
    EXPECT_TRUE(cache.load({2, 1, 3}).has_value());
    EXPECT_TRUE(std::filesystem::exists(base.path() + "/keep/1/0/0.tile"));
}

TEST(MemoryTileCache, DropsTheLeastRecentlyUsedPastItsLimit) {
    // 16 x 16 pixels at 4 bytes each is 1024 bytes. The same bitmap put under four keys counts 1
    // KiB for each key.
    auto tile = std::make_shared<ui::Bitmap>(16, 16);  // 1 KiB
    MemoryTileCache cache(3 * 1024);
    cache.put({1, 0, 0}, tile);
    cache.put({1, 0, 1}, tile);
    cache.put({1, 1, 0}, tile);
    // The get makes {1,0,0} the most recent, so the fourth put drops {1,0,1} instead.
    EXPECT_NE(cache.get({1, 0, 0}), nullptr);
    cache.put({1, 1, 1}, tile);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.totalBytes(), 3u * 1024);
    EXPECT_EQ(cache.peek({1, 0, 1}), nullptr);
    EXPECT_NE(cache.peek({1, 0, 0}), nullptr);
}

// ------------------------------------------------------------- geocoder

class Geocoding : public MapTiles, public ReverseGeocoderDelegate {
protected:
    // Each answer on the UI thread raises the count and keeps the error and the result for the
    // checks.
    void onGetReverseGeoCodeResult(ReverseGeocoder&, const ReverseGeocodeResult& r, int error) override {
        ++answers;
        lastError = error;
        last = r;
    }
    // The fixture is owned by the test framework. The no-op deleter lets it be handed out as a
    // shared delegate without anything deleting it.
    std::shared_ptr<Geocoding> self() { return std::shared_ptr<Geocoding>(this, [](Geocoding*) {}); }
    int answers = 0;
    // Starts at -1 so that a delivered 0 can be told apart from no answer at all.
    int lastError = -1;
    ReverseGeocodeResult last;
};

TEST_F(Geocoding, NearAnOfficeTheServiceAnswersItsStreetAddressOnTheUiThread) {
    // The geocoder reads its service address from this setting, which SetUp has reset.
    platform::settings().set("map.geocoder_url",
                             "http://127.0.0.1:" + std::to_string(server->port()) + "/geocoder/reverse");
    auto keep = self();
    auto geocoder = ReverseGeocoder::create();
    geocoder->setDelegate(keep);
    ASSERT_TRUE(geocoder->reverseGeocode({36.0672, 120.3827}));
    ASSERT_TRUE(runLoopUntil([&] { return answers == 1; }));
    EXPECT_EQ(lastError, 0);
    EXPECT_EQ(last.address, "中山路128号市民服务中心一楼");
    EXPECT_DOUBLE_EQ(last.location.latitude, 36.0672);
    EXPECT_DOUBLE_EQ(last.location.longitude, 120.3827);
    auto asked = server->requestsTo("/geocoder/reverse");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    // The coordinate goes out as the query lat=...&lon=..., using the decimals as given.
    EXPECT_EQ(asked[0].query, "lat=36.0672&lon=120.3827");
    // Nothing of the agency's session goes to another service.
    EXPECT_TRUE(asked[0].cookies.empty());

    // Far from every office: no address.
    ASSERT_TRUE(geocoder->reverseGeocode({0, 0}));
    // The (0, 0) answer has no address and comes back as kGeocodeNoResult.
    ASSERT_TRUE(runLoopUntil([&] { return answers == 2; }));
    EXPECT_EQ(lastError, kGeocodeNoResult);
}

TEST_F(Geocoding, AnUnreachableServiceOrABadAnswerIsAnErrorCode) {
    auto keep = self();
    auto geocoder = ReverseGeocoder::create();
    geocoder->setDelegate(keep);
    std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/geocoder/reverse";
    platform::settings().set("map.geocoder_url", url);
    // The endpoint is made to answer with a body that is not JSON.
    server->overrideEndpoint("/geocoder/reverse", sample::Override::notJson());
    ASSERT_TRUE(geocoder->reverseGeocode(kOffice));
    ASSERT_TRUE(runLoopUntil([&] { return answers == 1; }));
    EXPECT_EQ(lastError, kGeocodeBadAnswer);

    // With the server stopped, the request cannot connect, and the failure is logged in one line.
    server->stop();
    platform::LogCapture log;
    ASSERT_TRUE(geocoder->reverseGeocode(kOffice));
    ASSERT_TRUE(runLoopUntil([&] { return answers == 2; }));
    EXPECT_EQ(lastError, kGeocodeNetworkError);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("reverse geocoding failed, error 2"));

    // No service set: nothing starts and nothing comes.
    platform::settings().set("map.geocoder_url", "");
    // An empty address makes reverseGeocode answer false at once. Idling shows no callback arrives
    // later either.
    EXPECT_FALSE(geocoder->reverseGeocode(kOffice));
    time.idle();
    EXPECT_EQ(answers, 2);
}

TEST_F(Geocoding, AnAnswerWithoutADelegateIsDroppedAndOnlyTheLatestCounts) {
    platform::settings().set("map.geocoder_url",
                             "http://127.0.0.1:" + std::to_string(server->port()) + "/geocoder/reverse");
    auto keep = self();
    auto geocoder = ReverseGeocoder::create();
    geocoder->setDelegate(keep);
    ASSERT_TRUE(geocoder->reverseGeocode({0, 0}));
    // The second request is made before the first has been answered.
    ASSERT_TRUE(geocoder->reverseGeocode(kOffice));
    ASSERT_TRUE(runLoopUntil([&] { return answers == 1; }));
    // Both requests reach the server, but only one answer is delivered. lastError 0 shows it was
    // the office's answer, since the (0, 0) one would have had no result.
    ASSERT_TRUE(runLoopUntil([&] { return server->requestsTo("/geocoder/reverse").size() == 2; }));
    time.idle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(lastError, 0);

    // An empty delegate: the request still goes out, and its answer is dropped.
    geocoder->setDelegate({});
    ASSERT_TRUE(geocoder->reverseGeocode(kOffice));
    ASSERT_TRUE(runLoopUntil([&] { return server->requestsTo("/geocoder/reverse").size() == 3; }));
    time.idle();
    EXPECT_EQ(answers, 1);
}

// One row of the table: an HTTP status, a body and the error code readAnswer must return.
struct AnswerCase {
    long status;
    const char* body;
    int error;
};

class GeocoderAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(GeocoderAnswers, ReadIntoAnErrorCode) {
    ReverseGeocodeResult result;
    // The status and body are parsed directly, with no network involved.
    EXPECT_EQ(ReverseGeocoder::readAnswer(GetParam().status, GetParam().body, result), GetParam().error);
}

// Decimal numbers written as strings are accepted, but "0x24" is not. Latitude 136.1 is outside
// ±90 and rejected. A missing or empty address, or a 404, means no result. A non-string address,
// an array, an empty body or a 500 is a bad answer.
INSTANTIATE_TEST_SUITE_P(
    Table, GeocoderAnswers,
    ::testing::Values(AnswerCase{200, R"({"latitude": 36.1, "longitude": 120.4, "address": "中山路"})", 0},
                      AnswerCase{200, R"({"latitude": "36.1", "longitude": "120.4", "address": "中山路"})", 0},
                      AnswerCase{404, R"({"error": "no address known here"})", kGeocodeNoResult},
                      AnswerCase{200, R"({"latitude": 36.1, "longitude": 120.4, "address": ""})", kGeocodeNoResult},
                      AnswerCase{200, R"({"latitude": 36.1, "longitude": 120.4})", kGeocodeNoResult},
                      AnswerCase{200, R"({"latitude": 136.1, "longitude": 120.4, "address": "x"})", kGeocodeBadAnswer},
                      AnswerCase{200, R"({"latitude": "0x24", "longitude": 120.4, "address": "x"})", kGeocodeBadAnswer},
                      AnswerCase{200, R"({"latitude": 36.1, "longitude": 120.4, "address": 7})", kGeocodeBadAnswer},
                      AnswerCase{200, R"([1, 2])", kGeocodeBadAnswer},
                      AnswerCase{200, "", kGeocodeBadAnswer},
                      AnswerCase{500, R"({"error": "down"})", kGeocodeBadAnswer}));

// -------------------------------------------------------------- map view

class PinDelegate : public MapViewDelegate {
public:
    // Uses a view from the pool under "pin" when there is one, and makes a new dropping pin only
    // when the pool is empty. The offset of minus half the height puts the bottom edge, the
    // needle's tip, on the point: a 40-point view is lifted 20. Selecting with animation opens the
    // callout at once.
    std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<Annotation>& a) override {
        ++asked;
        auto view = map.dequeueReusableAnnotationViewWithIdentifier("pin");
        if (!view) {
            auto pin = std::make_shared<PinAnnotationView>(a, "pin");
            pin->setAnimatesDrop(true);
            view = pin;
        }
        view->setCenterOffset({0, -view->frame().height() * 0.5});
        view->setAnnotation(a);
        view->setCanShowCallout(true);
        view->setSelected(true, true);
        return view;
    }
    int asked = 0;
};

class MapViewTest : public ::testing::Test {
protected:
    // The window, map, delegate and driver already exist as members. The delegate is set before
    // any annotation is added, so it answers the first viewForAnnotation.
    void SetUp() override {
        platform::settings().resetForTesting();
        window->makeKeyAndVisible();
        map->setZoomLevel(14);
        map->setCenterCoordinate(kOffice);
        map->setDelegate(delegate);
        window->addSubview(map);
        map->viewWillAppear();
    }
    std::shared_ptr<PointAnnotation> office(const std::string& title = "市社会保险事业局服务大厅") {
        auto a = std::make_shared<PointAnnotation>();
        a->setCoordinate(kOffice);
        a->setTitle(title);
        return a;
    }
    platform::UiTestClock time;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    // A store from a default config; these tests start no tile server.
    std::shared_ptr<MapView> map = std::make_shared<MapView>(ui::Rect{0, 0, 320, 480}, TileStore::create({}));
    std::shared_ptr<PinDelegate> delegate = std::make_shared<PinDelegate>();
    ui::Driver driver{window};
};

TEST_F(MapViewTest, APinDropsOntoItsPointWithItsCalloutOpen) {
    auto a = office();
    map->addAnnotation(a);
    EXPECT_EQ(delegate->asked, 1);
    auto view = map->viewForAnnotation(a);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isDropping());
    map->layoutIfNeeded();
    // The drop starts with the whole pin above the map's top edge.
    EXPECT_LT(view->frame().maxY(), 0.5);  // starts at the top edge
    // Half a second of test time finishes the drop.
    time.advance(0.5);
    map->layoutIfNeeded();
    EXPECT_FALSE(view->isDropping());
    // The needle's tip on the centre, where the office is.
    EXPECT_NEAR(view->frame().midX(), 160, 1e-6);
    // 160 and 240 are the centre of the 320 x 480 map, where the office lies, thanks to the centre
    // offset.
    EXPECT_NEAR(view->frame().maxY(), 240, 1e-6);
    auto callout = view->calloutView();
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->titleLabel()->text(), "市社会保险事业局服务大厅");
    EXPECT_TRUE(driver.showsText("市社会保险事业局服务大厅"));
}

TEST_F(MapViewTest, RemovedPinViewsAreReusedAndNoneIsLeftBehind) {
    auto first = office();
    map->addAnnotation(first);
    auto firstView = map->viewForAnnotation(first);
    for (int i = 0; i < 3; ++i) {
        auto all = map->annotations();
        // Removing the only annotation puts its view into the reuse pool.
        map->removeAnnotations(all);
        EXPECT_EQ(map->reusePoolSize(), 1u);
        auto next = office("城东社会保险服务中心");
        map->addAnnotation(next);
        EXPECT_EQ(map->viewForAnnotation(next), firstView);  // the same view, from the pool
        EXPECT_EQ(map->reusePoolSize(), 0u);
        EXPECT_EQ(map->annotations().size(), 1u);
        // Only one pin view is ever found in the window, so no removed view is left in the view
        // tree.
        EXPECT_EQ(driver.findByClass("PinAnnotationView").size(), 1u);
    }
    time.advance(0.5);
    // The reused view's callout shows the title of its new annotation.
    EXPECT_EQ(firstView->calloutView()->titleLabel()->text(), "城东社会保险服务中心");
}

TEST_F(MapViewTest, TapsSelectAndDeselectPins) {
    auto a = office();
    map->addAnnotation(a);
    time.advance(0.5);
    auto view = map->viewForAnnotation(a);
    ASSERT_TRUE(view->isSelected());
    // A tap far from the pin at (160, 240) deselects it and closes its callout.
    ASSERT_TRUE(driver.tapAt({40, 400}));
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(view->calloutView(), nullptr);
    // A second apart, so the two taps are not taken as a double tap, which would zoom.
    time.advance(1);
    ASSERT_TRUE(driver.tap(view));
    EXPECT_TRUE(view->isSelected());
    EXPECT_NE(view->calloutView(), nullptr);
}

TEST_F(MapViewTest, AFingerPansTheMapAndThePinMovesWithIt) {
    auto a = office();
    map->addAnnotation(a);
    time.advance(0.5);
    // The finger moves by (-50, -40). The content follows it, so the centre's world point moves by
    // (+50, +40) and the pin moves from (160, 240) to (110, 200).
    ASSERT_TRUE(driver.drag({200, 300}, {150, 260}));
    ui::Point centre = worldPoint(map->centerCoordinate(), 14);
    ui::Point before = worldPoint(kOffice, 14);
    EXPECT_NEAR(centre.x - before.x, 50, 1e-6);
    EXPECT_NEAR(centre.y - before.y, 40, 1e-6);
    map->layoutIfNeeded();
    EXPECT_NEAR(map->viewForAnnotation(a)->frame().midX(), 110, 1e-6);
    EXPECT_NEAR(map->viewForAnnotation(a)->frame().maxY(), 200, 1e-6);
}

TEST_F(MapViewTest, GesturesZoomInAndOut) {
    // A double tap zooms in one level about the tapped point.
    Coordinate tapped = map->convertPointToCoordinate({100, 300});
    // Two taps at the same point with no time between them make a double tap.
    ASSERT_TRUE(driver.tapAt({100, 300}));
    ASSERT_TRUE(driver.tapAt({100, 300}));
    // Half a second lets the zoom finish.
    time.advance(0.5);
    EXPECT_FLOAT_EQ(map->zoomLevel(), 15);
    ui::Point still = map->convertCoordinateToPoint(tapped);
    EXPECT_NEAR(still.x, 100, 1e-6);
    // The tapped coordinate is still under (100, 300) after zooming.
    EXPECT_NEAR(still.y, 300, 1e-6);
    // Fingers moving twice as far apart: one level more.
    ASSERT_TRUE(driver.pinch(map, 60, 120));
    // Pinching from 60 to 120 doubles the finger distance, which is log2 2 = 1 level more.
    EXPECT_NEAR(map->zoom(), 16, 1e-9);
    // Two fingers tapping: one level out.
    time.advance(1);
    ASSERT_TRUE(driver.twoFingerTap(map));
    time.advance(0.5);
    EXPECT_NEAR(map->zoom(), 15, 1e-9);
    // Zooming switched off: gestures leave the level alone.
    map->setZoomEnabled(false);
    // With zooming off, going from 60 to 240 would otherwise have added two levels.
    ASSERT_TRUE(driver.pinch(map, 60, 240));
    EXPECT_NEAR(map->zoom(), 15, 1e-9);
}

// The desktop's wheel zooms about the pointer, one level a notch (towards
// the user: out); "+" and "-" zoom about the centre; the kit's levels hold.
struct WheelZoomCase {
    // The case's name, used both as the test name and in failure output.
    const char* name;
    double startZoom;
    std::vector<const char*> steps;  // "wheel N" at (100, 300), or "key NAME"
    double zoom;
    // When true, the check is that the point under the pointer stayed put; when false, that the
    // centre coordinate is unchanged.
    bool aboutThePointer;  // the map point under (100, 300) stayed there
};

// Makes the test framework print a case by its name instead of its bytes.
void PrintTo(const WheelZoomCase& c, std::ostream* os) { *os << c.name; }

class MapWheelTest : public MapViewTest, public ::testing::WithParamInterface<WheelZoomCase> {};

TEST_P(MapWheelTest, ZoomsOneLevelANotchOrAKey) {
    const WheelZoomCase& c = GetParam();
    map->setZoomLevel(static_cast<float>(c.startZoom));
    const ui::Point pointer{100, 300};
    // Both are taken before any step, at the starting zoom.
    Coordinate under = map->convertPointToCoordinate(pointer);
    Coordinate centre = map->centerCoordinate();
    for (std::string step : c.steps) {
        if (step.rfind("wheel ", 0) == 0) {
            // The number after "wheel " is parsed; for example, "wheel -0.5" turns by -0.5.
            auto turned = driver.wheel(pointer, std::stod(step.substr(6)));
            ASSERT_TRUE(turned) << step << ": " << turned.reason;
        } else {
            // Everything after "key " is the key's name; for example, "key Shift+=" presses
            // "Shift+=".
            auto pressed = driver.key(step.substr(4));
            ASSERT_TRUE(pressed) << step << ": " << pressed.reason;
        }
    }
    EXPECT_NEAR(map->zoom(), c.zoom, 1e-9);
    if (c.aboutThePointer) {
        ui::Point still = map->convertCoordinateToPoint(under);
        EXPECT_NEAR(still.x, pointer.x, 1e-6);
        EXPECT_NEAR(still.y, pointer.y, 1e-6);
    } else {
        EXPECT_NEAR(map->centerCoordinate().latitude, centre.latitude, 1e-9);
        EXPECT_NEAR(map->centerCoordinate().longitude, centre.longitude, 1e-9);
    }
}

// Levels are clamped to 3..19. From 18, a turn of -5 stops at 19; from 4, a turn of +5 stops at 3;
// and two "+" presses from 19 stay at 19. A touchpad turn of -0.5 gives 14.5.
INSTANTIATE_TEST_SUITE_P(
    Turns, MapWheelTest,
    ::testing::Values(WheelZoomCase{"WheelAwayZoomsIn", 14, {"wheel -1"}, 15, true},
                      WheelZoomCase{"WheelTowardsZoomsOut", 14, {"wheel 2"}, 12, true},
                      WheelZoomCase{"ThereAndBack", 14, {"wheel -3", "wheel 3"}, 14, true},
                      WheelZoomCase{"TouchpadPartOfANotch", 14, {"wheel -0.5"}, 14.5, true},
                      WheelZoomCase{"NotPastTheNearest", 18, {"wheel -5"}, 19, true},
                      WheelZoomCase{"NotPastTheFarthest", 4, {"wheel 5"}, 3, true},
                      WheelZoomCase{"PlusKey", 14, {"key +"}, 15, false},
                      WheelZoomCase{"PlusOnItsSharedKey", 14, {"key Shift+="}, 15, false},
                      WheelZoomCase{"MinusKeyTwice", 14, {"key -", "key -"}, 12, false},
                      WheelZoomCase{"KeysWithinTheLevels", 19, {"key +", "key +"}, 19, false}),
    [](const ::testing::TestParamInfo<WheelZoomCase>& info) { return info.param.name; });

TEST_F(MapViewTest, WithZoomingOffTheWheelAndKeysLeaveTheLevel) {
    map->setZoomEnabled(false);
    // With zooming off, the driver answers false for both the wheel and the key, and the zoom
    // stays 14.
    EXPECT_FALSE(driver.wheel({100, 300}, -1));
    EXPECT_FALSE(driver.key("+"));
    EXPECT_NEAR(map->zoom(), 14, 1e-9);
}

TEST_F(MapViewTest, TheScaleBarKeepsClearOfABarOverTheMapsFoot) {
    map->setShowsScale(true);
    map->layoutIfNeeded();
    // The bar sits 46 points above the bottom: y = 480 - 46 = 434.
    EXPECT_EQ(map->scaleBar()->frame(), (ui::Rect{12, 480 - 46, 130, 30}));
    // A tab bar 49 points high lies over the foot of the map.
    map->setLayoutInsets({0, 0, 49, 0});
    map->layoutIfNeeded();
    // A bottom inset of 49 lifts it to 480 - 49 - 46 = 385, keeping it in view above the bar.
    EXPECT_EQ(map->scaleBar()->frame(), (ui::Rect{12, 480 - 49 - 46, 130, 30}));
    EXPECT_TRUE(map->scaleBar()->isVisibleInWindow());
    // The pictures and the pins still fill the whole view: the centre stays.
    auto a = office();
    map->addAnnotation(a);
    time.advance(0.5);
    map->layoutIfNeeded();
    EXPECT_NEAR(map->viewForAnnotation(a)->frame().maxY(), 240, 1e-6);
    ui::Point office = map->convertCoordinateToPoint(kOffice);
    EXPECT_NEAR(office.x, 160, 1e-6);
    // The insets move only the scale bar; the office still maps to the view's centre, (160, 240).
    EXPECT_NEAR(office.y, 240, 1e-6);
    // Room that is no room is none.
    map->setLayoutInsets({-5, std::nan(""), -1, INFINITY});
    // Negative, NaN and infinite insets are all turned into zero.
    EXPECT_EQ(map->layoutInsets(), ui::EdgeInsets{});
    map->layoutIfNeeded();
    // With the insets back at zero, the bar returns to y = 434.
    EXPECT_EQ(map->scaleBar()->frame().y(), 480 - 46);
}

TEST_F(MapViewTest, OverlaysAndAnnotationsAreListedAndRemoved) {
    auto circle = std::make_shared<CircleOverlay>(kOffice, 300);
    map->addOverlay(circle);
    map->addAnnotation(office());
    ASSERT_EQ(map->overlays().size(), 1u);
    auto overlays = map->overlays();
    map->removeOverlays(overlays);
    auto annotations = map->annotations();
    map->removeAnnotations(annotations);
    EXPECT_TRUE(map->overlays().empty());
    EXPECT_TRUE(map->annotations().empty());
    // After both removals, the driver finds no view of this class left in the window.
    EXPECT_TRUE(driver.findByClass("AnnotationView").empty());
}

}  // namespace
}  // namespace kits
