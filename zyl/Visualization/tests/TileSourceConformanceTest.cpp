// Every tile source (ITileSource) through one table of cases: what the tile
// cache runtime relies on whichever source it was handed. The sources' own
// test files cover what only one of them does.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "GrafoTestSupport.h"
#include "RastixImageHandler.h"
#include "SFFTileSource.h"
#include "ScratchFolder.h"
#include "SharedModelData.h"
#include "Sys.h"
#include "TestTileSource.h"
#include "TileData.h"
#include "TileSetInfo.h"
#include "TileTestSupport.h"
#include "Vectors.h"

using zyl::ITileSource;
using zyl::TileCoords;
using zyl::TileData;

namespace {

// One source under test with the files it reads, and a tile it has.
struct Subject {
    std::shared_ptr<ITileSource> source;
    TileCoords present;
    // A path of a texture the source can read.
    std::wstring texture;
    // Whether the source may be read without a graphics device.
    bool needsDevice = false;
};

struct SourceKind {
    const char* name;
    std::function<Subject(const plenviatest::ScratchFolder&)> make;
};

std::wstring PictureFile(const plenviatest::ScratchFolder& dir)
{
    QImage picture(8, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30, 255));
    const std::string path = dir.file("ground.png");
    picture.save(QString::fromStdString(path));
    return dir.wfile("ground.png");
}

// The on-disk source over a cache folder with one good tile at the root.
Subject OnDisk(const plenviatest::ScratchFolder& dir)
{
    auto info = std::make_shared<zyl::TileSetInfo>();
    const std::string cache = dir.file("city/cache");
    info->m_cacheFolder = tiletest::W(cache);
    info->m_namePrefix = L"t";
    info->m_tile0Size = 512.0;
    std::filesystem::create_directories(cache);
    std::filesystem::create_directories(dir.file("resources/assets"));
    auto source = std::make_shared<zyl::SFFTileSource>(info, dir.wfile("city"), dir.wfile("resources"),
                                                       std::vector<TileCoords>{TileCoords(0, 0, 0)}, nullptr, false);
    const std::string tile = zyl::StringUtils::WString2Utf8String(source->tileFile(TileCoords(0, 0, 0), L"t"));
    std::filesystem::create_directories(std::filesystem::path(tile).parent_path());
    tiletest::WriteFile(tile, tiletest::SyntheticTile());
    return {source, TileCoords(0, 0, 0), PictureFile(dir), false};
}

// The synthetic source: every tile exists; its tiles are made on the device.
Subject Synthetic(const plenviatest::ScratchFolder& dir)
{
    const std::wstring texture = PictureFile(dir);
    auto source = std::make_shared<zyl::TestTileSource>(Grafo::vec3<float>(100, 200, 5), 64.f, texture);
    return {source, TileCoords(0, 0, 0), texture, true};
}

const SourceKind kKinds[] = {
    {"SFFTileSource", OnDisk},
    {"TestTileSource", Synthetic},
};

class TileSourceConformance : public ::testing::TestWithParam<SourceKind> {
protected:
    void SetUp() override
    {
        // Images are read through the graphics layer's image handler, which
        // the program installs with its graphics share.
        Grafo::Devices::Sys::ImageHandler(new Grafo::Devices::RastixImageHandler(false));
        subject = GetParam().make(dir);
        ASSERT_TRUE(subject.source);
        if (subject.needsDevice && !grafotest::Device())
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
    plenviatest::ScratchFolder dir{"tilesource-conformance"};
    Subject subject;
};

std::string Name(const ::testing::TestParamInfo<SourceKind>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(TileSourceConformance, RootTilesAndTheirSize)
{
    // The list is replaced, whatever it held.
    std::vector<TileCoords> roots = {TileCoords(9, 9, 9)};
    subject.source->getRootTiles(roots);
    ASSERT_FALSE(roots.empty());
    for (const TileCoords& root : roots)
        EXPECT_EQ(root.level, 0) << "a root tile is a tile of level 0";
    const double size = subject.source->getRootTileSize();
    EXPECT_TRUE(std::isfinite(size) && size > 0.0) << size;
}

TEST_P(TileSourceConformance, ATileItHasLoadsWithAndWithoutWarnings)
{
    for (bool quiet : {true, false}) {
        const std::shared_ptr<TileData> tile = subject.source->loadTileData(subject.present, quiet);
        ASSERT_TRUE(tile) << quiet;
        EXPECT_FALSE(tile->isEmpty);
        EXPECT_FALSE(tile->meshes.empty());
    }
}

TEST_P(TileSourceConformance, WhatIsNotThereIsNothingAndNoException)
{
    // Far below any generated level: a source may make it or have nothing,
    // but it answers.
    EXPECT_NO_THROW(subject.source->loadTileData(TileCoords(30, 1, 1), true));
    std::shared_ptr<const zyl::IImage> texture;
    EXPECT_NO_THROW(texture = subject.source->loadTexture(dir.wfile("no-such-texture.png")));
    EXPECT_FALSE(texture);
    std::shared_ptr<zyl::SharedModelData> model;
    EXPECT_NO_THROW(model = subject.source->loadModel(dir.wfile("no-such-model.sff")));
    EXPECT_FALSE(model);
    EXPECT_NO_THROW(subject.source->createPartialLODData(subject.present));
}

TEST_P(TileSourceConformance, ATextureItRefersToReads)
{
    const std::shared_ptr<const zyl::IImage> image = subject.source->loadTexture(subject.texture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 8u);
    EXPECT_EQ(image->height(), 4u);
}

TEST_P(TileSourceConformance, ReadersOnSeveralThreadsAtOnceGetTheSameTile)
{
    // Both sources let any thread read at once (the loader thread and the
    // level-of-detail creator do).
    const std::shared_ptr<TileData> first = subject.source->loadTileData(subject.present, true);
    ASSERT_TRUE(first);
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                const std::shared_ptr<TileData> tile = subject.source->loadTileData(subject.present, true);
                if (!tile || tile->meshes.size() != first->meshes.size())
                    ++failures;
            }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_P(TileSourceConformance, WritingFollowsIsWritable)
{
    const std::shared_ptr<TileData> tile = subject.source->loadTileData(subject.present, true);
    ASSERT_TRUE(tile);
    const TileCoords other(1, 1, 0);
    if (!subject.source->isWritable()) {
        // Refused with a warning; no file appears anywhere.
        const auto before = std::distance(std::filesystem::recursive_directory_iterator(dir.path()),
                                          std::filesystem::recursive_directory_iterator());
        subject.source->saveTileData(other, tile);
        const auto after = std::distance(std::filesystem::recursive_directory_iterator(dir.path()),
                                         std::filesystem::recursive_directory_iterator());
        EXPECT_EQ(before, after);
        return;
    }
    subject.source->saveTileData(other, tile);
    const std::shared_ptr<TileData> back = subject.source->loadTileData(other, true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->meshes.size(), tile->meshes.size());
}

INSTANTIATE_TEST_SUITE_P(EveryTileSource, TileSourceConformance, ::testing::ValuesIn(kKinds), Name);
