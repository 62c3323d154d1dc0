// TileSourceManager: the registry of a renderer's tile sources by layer ID.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ITileSource.h"
#include "ObjectInfo.h"
#include "TileSetInfo.h"
#include "TileSourceManager.h"
#include "WideErrCapture.h"

using vistest::WideErrCapture;
using zyl::TileSetInfo;
using zyl::TileSourceManager;

namespace {

// A source that only tells itself apart by its root tile size.
class SizedSource final : public zyl::ITileSource {
public:
    // The size is the only thing that varies between sources here; the tests compare the sources
    // themselves by pointer.
    explicit SizedSource(double size) : m_size(size) {}
    void getRootTiles(std::vector<zyl::TileCoords>& out) const override { out.assign(1, zyl::TileCoords(0, 0, 0)); }
    double getRootTileSize() const override { return m_size; }
    // The three loaders return nothing, since the manager only stores and hands out sources and
    // these tests never load through one.
    std::shared_ptr<zyl::TileData> loadTileData(const zyl::TileCoords&, bool) const override { return nullptr; }
    std::shared_ptr<const zyl::IImage> loadTexture(const std::wstring&) override { return nullptr; }
    std::shared_ptr<zyl::SharedModelData> loadModel(const std::wstring&) override { return nullptr; }

private:
    double m_size;
};

// Each call makes a new object, so two results for the same layer are equal in content but
// different in identity. The replacement test depends on that.
std::shared_ptr<const TileSetInfo> Info(int64_t layer)
{
    auto info = std::make_shared<TileSetInfo>();
    info->m_layerID = layer;
    return info;
}

} // namespace

TEST(TileSourceManager, RegisterAnswersTheLayerOfTheDescriptionAndLooksUpBoth)
{
    TileSourceManager manager;
    auto source = std::make_shared<SizedSource>(256);
    auto info = Info(7);
    EXPECT_EQ(manager.registerTileSource(source, info), 7);
    // The lookups must give back the very objects that were registered, since shared pointers
    // compare by address.
    EXPECT_EQ(manager.getTileSource(7), source);
    EXPECT_EQ(manager.getTileSetInfo(7), info);
    EXPECT_EQ(manager.findTileSource(info), 7);
}

TEST(TileSourceManager, ASecondRegistrationUnderOneIdReplacesSourceAndDescription)
{
    TileSourceManager manager;
    auto first = std::make_shared<SizedSource>(1);
    std::weak_ptr<SizedSource> firstAlive = first;
    auto firstInfo = Info(3);
    manager.registerTileSource(first, firstInfo);
    // With the local pointer gone, the manager is the sole owner, so the weak pointer tells
    // exactly when it lets go of the source.
    first.reset();
    ASSERT_FALSE(firstAlive.expired()); // the manager holds it

    auto second = std::make_shared<SizedSource>(2);
    auto secondInfo = Info(3);
    manager.registerTileSource(second, secondInfo);
    // Replacing must release the old source at once. If it were kept anywhere, its files and
    // memory would stay in use as long as the manager.
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(manager.getTileSource(3), second);
    EXPECT_EQ(manager.getTileSetInfo(3), secondInfo);
    // The old description has the same layer ID, 3, as the new one, yet it must no longer be
    // found, because the entry now holds a different object.
    EXPECT_EQ(manager.findTileSource(firstInfo), zyl::InvalidLayerID());
}

TEST(TileSourceManager, FindGoesByIdentityNotContents)
{
    TileSourceManager manager;
    auto info = Info(4);
    manager.registerTileSource(std::make_shared<SizedSource>(1), info);
    // The copy has layer 4 too, so a search by content or by layer ID would find it. Only a search
    // by pointer answers -1.
    auto copy = std::make_shared<const TileSetInfo>(*info);
    EXPECT_EQ(manager.findTileSource(copy), -1);
    EXPECT_EQ(manager.findTileSource(nullptr), -1);
}

TEST(TileSourceManager, FindTakesTheSmallestLayerOfADescriptionRegisteredTwice)
{
    // A description registered under 9, then changed to 2 and registered
    // again, stands under both IDs; the walk from the smallest ID finds 2.
    TileSourceManager manager;
    // Made directly and not through Info, whose result is const, because the layer ID has to
    // change between the two registrations.
    auto info = std::make_shared<TileSetInfo>();
    info->m_layerID = 9;
    manager.registerTileSource(std::make_shared<SizedSource>(1), info);
    info->m_layerID = 2;
    manager.registerTileSource(std::make_shared<SizedSource>(1), info);
    EXPECT_EQ(manager.findTileSource(info), 2);
}

TEST(TileSourceManager, UnknownIdsWarnAndChangeNothing)
{
    TileSourceManager manager;
    auto source = std::make_shared<SizedSource>(1);
    manager.registerTileSource(source, Info(5));

    struct Case {
        const char* name;
        // The calls are wrapped so that each one runs inside its own capture in the loop below.
        // Unregistering returns nothing, so that case answers true and is judged by its warning
        // alone.
        std::function<bool()> call; // true when the answer is the empty one
        const wchar_t* message;
    } cases[] = {
        {"getTileSource(-1)", [&] { return manager.getTileSource(-1) == nullptr; }, L"unexpected TileSource"},
        {"getTileSetInfo(6)", [&] { return manager.getTileSetInfo(6) == nullptr; }, L"unexpected TileSource"},
        {"unregister(8)",
         [&] {
             manager.unregisterTileSource(8);
             return true;
         },
         L"tried to unregister an unknown tileSourceID. Ignored."},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps earlier warnings out of the text, which the test for
        // the start of the text needs.
        WideErrCapture err;
        EXPECT_TRUE(c.call()) << c.name;
        const std::wstring expected = std::wstring(L"warning: false ") + c.message + L"\n\tFile: ";
        // Searching backwards from position 0 can only match at the very start, so this checks a
        // prefix: no other output may come before the warning.
        EXPECT_EQ(err.text().rfind(expected, 0), 0u) << c.name;
        EXPECT_NE(err.text().find(L"TileSourceManager"), std::wstring::npos) << c.name;
        EXPECT_NE(err.text().find(L"\n\tLine: "), std::wstring::npos) << c.name;
    }
    // None of the failed calls may have disturbed the one real entry, layer 5.
    EXPECT_EQ(manager.getTileSource(5), source);
}

TEST(TileSourceManager, UnregisterTwiceWarnsTheSecondTime)
{
    TileSourceManager manager;
    auto info = Info(11);
    auto source = std::make_shared<SizedSource>(1);
    std::weak_ptr<SizedSource> alive = source;
    manager.registerTileSource(source, info);
    source.reset();

    {
        // The block ends this capture before the second one starts, so the silent first removal
        // and the warning of the second are judged apart.
        WideErrCapture err;
        manager.unregisterTileSource(11);
        EXPECT_TRUE(err.text().empty());
    }
    // The local pointer was reset above, so the source is gone only if unregistering dropped the
    // manager's reference.
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(manager.findTileSource(info), -1);
    WideErrCapture err;
    manager.unregisterTileSource(11);
    EXPECT_NE(err.text().find(L"tried to unregister an unknown tileSourceID. Ignored."), std::wstring::npos);
}

TEST(TileSourceManager, ASourceTakenOutStaysAliveWhileItsHolderUsesIt)
{
    TileSourceManager manager;
    manager.registerTileSource(std::make_shared<SizedSource>(42), Info(1));
    // The manager hands out shared ownership. A thread still using a source is thus not left with
    // a dangling pointer when another thread unregisters it, and the source goes with its last
    // holder.
    std::shared_ptr<zyl::ITileSource> held = manager.getTileSource(1);
    manager.unregisterTileSource(1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getRootTileSize(), 42);
}

// The GUI thread adds and removes a tile set while the loader thread looks
// up another one and the tile modification maps descriptions to layers.
TEST(TileSourceManagerThreads, LookupsWhileTileSetsComeAndGo)
{
    TileSourceManager manager;
    auto steady = std::make_shared<SizedSource>(64);
    auto steadyInfo = Info(1);
    manager.registerTileSource(steady, steadyInfo);

    std::atomic<bool> stop{false};
    std::thread gui([&] {
        // Only layer 2 comes and goes. Layer 1 is never touched here, so every lookup of it must
        // succeed, whatever state the registry is in at that moment.
        for (int i = 0; i < 2000; ++i) {
            manager.registerTileSource(std::make_shared<SizedSource>(i), Info(2));
            manager.unregisterTileSource(2);
        }
        // Set after the last removal, so the reading loop below runs for as long as the registry
        // is changing.
        stop = true;
    });
    bool allFound = true;
    while (!stop.load()) {
        std::shared_ptr<zyl::ITileSource> source = manager.getTileSource(1);
        // The order matters: the pointer is compared with the known source before it is used, so a
        // null answer ends the chain and is not followed. Once false, the flag stays false.
        allFound = allFound && source == steady && source->getRootTileSize() == 64 &&
                   manager.findTileSource(steadyInfo) == 1 && manager.getTileSetInfo(1) == steadyInfo;
    }
    // The thread uses the manager and the stop flag by reference, so it must have ended before
    // they go out of scope. The result is therefore checked once, after the join.
    gui.join();
    EXPECT_TRUE(allFound);
}
