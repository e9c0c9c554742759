#pragma once
// The map kit's manager: started once at launch with a general delegate that
// hears about the kit's network state. After a start the delegate is told,
// on the UI thread, 0 when the map's settings are usable (a tile server
// address template, or none: the map then draws its grid) and
// kBadTileServer when "map.tile_url" is set but unusable. A start can be
// made to fail (setting "map.start_fails" or failNextStart) to exercise the
// launch's failure path.

#include <memory>
#include <string>

namespace kits {

class MapKitGeneralDelegate {
public:
    virtual ~MapKitGeneralDelegate() = default;
    // 0: connected; any other code: the kit's error.
    virtual void onGetNetworkState(int code) = 0;
};

class MapKitManager {
public:
    static constexpr int kBadTileServer = 2;

    // Answers whether the kit started. The delegate is held weakly.
    bool start(const std::string& key, std::weak_ptr<MapKitGeneralDelegate> delegate);
    bool isStarted() const { return started_; }
    std::shared_ptr<MapKitGeneralDelegate> generalDelegate() const { return delegate_.lock(); }

    // Tests: the next start answers false.
    static void failNextStart(bool fail);

private:
    bool started_ = false;
    std::weak_ptr<MapKitGeneralDelegate> delegate_;
};

}  // namespace kits
