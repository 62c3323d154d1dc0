// The script raster import configuration: defaults, unchecked writes, the
// colour mask, the raster type by target class and the band rules.

#include "JsTestSupport.h"

#include "RasterImportConfig.h"

#include "RasterDataImportConfig.h"
#include "TerrainSurface.h"
#include "TerrainTexture.h"

#include <memory>

namespace jstest {
namespace {

class RasterConfigTest : public EngineTest {
protected:
    RasterConfigTest()
        : core(std::make_shared<zyl::api::RasterDataImportConfig>(nullptr))
        , config(new vlmr::js::RasterImportConfig(core))
    {
        // Qt ownership leaves deletion to the unique_ptr; if the engine owned the object too, it
        // would be deleted twice.
        engine->globalObject().setProperty(QStringLiteral("cfg"),
                                           engine->newQObject(config.get(), QScriptEngine::QtOwnership));
    }
    QString eval(const QString& script) { return run(script).toString(); }

    // Declared before config because members are initialised in declaration order and config is
    // built from core.
    std::shared_ptr<zyl::api::RasterDataImportConfig> core;
    std::unique_ptr<vlmr::js::RasterImportConfig> config;
};

// A mask of four zero bytes reads as the empty colour.
TEST_F(RasterConfigTest, NewConfigurationReadsTheCoreDefaults)
{
    // The answers are joined by position: red, green and blue read 0,1,2, gray 0 and alpha 3. The
    // default height marker is NaN, hence isNaN(); Number() turns the enumeration values into
    // digits.
    EXPECT_EQ(
        eval(QStringLiteral(
                 "[cfg.ClipToModelExtent, cfg.HeightBand, isNaN(cfg.NoHeightValue), cfg.RedBand, cfg.GreenBand,"
                 " cfg.BlueBand, cfg.GrayBand, cfg.AlphaBand, Number(cfg.ColorMode), Number(cfg.ImageClassification),"
                 " cfg.ColorMask.ToString(), Number(cfg.RasterType), cfg.IsTexture()].join()"))
            .toStdString(),
        QStringLiteral("true,0,true,0,1,2,0,3,0,0,<Empty Color>,0,false").toStdString())
        << recorder.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RasterConfigTest, WritesReachTheCoreUnchecked)
{
    // The mask is written twice: the null leaves the colour before it in place, so {1, 2, 3, 4} is
    // read back below.
    run(QStringLiteral("cfg.ClipToModelExtent = false; cfg.HeightBand = 7; cfg.NoHeightValue = -9999.5;"
                       "cfg.ColorMode = 9; cfg.ImageClassification = 4; cfg.RedBand = -4;"
                       "cfg.ColorMask = new vlmr.Color(1, 2, 3, 4); cfg.ColorMask = null;"));
    // Read from the core itself, with no apply step between: the script object writes straight
    // through to the shared configuration.
    EXPECT_FALSE(core->m_clipToModelExtent);
    EXPECT_EQ(core->m_heightBand, 7);
    EXPECT_FLOAT_EQ(core->m_noHeightValues, -9999.5f);
    EXPECT_EQ(core->m_colorMode, 9);
    EXPECT_EQ(core->m_imageClassification, 4);
    EXPECT_EQ(core->m_redBand, -4);
    EXPECT_EQ(eval(QStringLiteral("cfg.ColorMask.ToString()")), QStringLiteral("{1, 2, 3, 4}"));
}

struct BandCase {
    const wchar_t* targetClass;
    const char* setup;
    const char* bands;
    int rasterType;
};

TEST_F(RasterConfigTest, GetBandsFollowsTheTargetAndTheColourMode)
{
    // A surface target takes HeightBand alone, and so does "Buildings", whatever the colour mode.
    // For a texture, mode 1 repeats the gray band three times, mode 2 adds alpha to that, mode 3
    // gives red, green, blue and mode 4 adds alpha unless it is negative. RedBand 3 and BlueBand 0
    // with the default green 1 give "3,1,0".
    const BandCase cases[] = {
        {zyl::TerrainSurface::ClassName(), "cfg.ColorMode = 4; cfg.HeightBand = 2", "2", 1},
        {L"Buildings", "cfg.ColorMode = 3", "0", 0},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 4", "0,1,2,3", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 4; cfg.AlphaBand = -1", "0,1,2", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 3; cfg.RedBand = 3; cfg.BlueBand = 0", "3,1,0", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 1; cfg.GrayBand = 1", "1,1,1", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 2; cfg.GrayBand = 1", "1,1,1,3", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 3; cfg.GreenBand = -1", "", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 9", "", 2},
        {zyl::TerrainTexture::ClassName(), "cfg.ColorMode = 0", "", 2},
    };
    for (const BandCase& c : cases) {
        *core = zyl::api::RasterDataImportConfig(nullptr);
        // Has to follow the reset, which would overwrite it.
        core->m_targetClassName = c.targetClass;
        run(QString::fromUtf8(c.setup));
        EXPECT_EQ(eval(QStringLiteral("var b = cfg.GetBands(); Array.isArray(b) + ':' + b.join()")),
                  QStringLiteral("true:") + QString::fromUtf8(c.bands))
            << c.setup;
        EXPECT_EQ(eval(QStringLiteral("Number(cfg.RasterType) + ',' + cfg.IsTexture()")),
                  QStringLiteral("%1,%2").arg(c.rasterType).arg(c.rasterType == 2 ? "true" : "false"));
    }
    // The loop drops the results of the setup scripts, so an error raised in one is looked for
    // here.
    EXPECT_TRUE(recorder.errors.isEmpty()) << recorder.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace jstest
