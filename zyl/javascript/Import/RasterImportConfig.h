#pragma once

// The script view of a raster import configuration (images and elevation
// grids): the bands that make the height or the colours, the value that
// means no height, clipping to the model extent, the colour mode, the image
// classification and a colour mask, over a shared core configuration.

#include "pvjavascript_export.h"

#include "Color.h"
#include "Enums.h"
#include "JsDataImportConfig.h"
#include "ObjectWrapper.h"

#include <QVector>

#include <memory>

namespace zyl {
namespace api {
struct RasterDataImportConfig;
}
} // namespace zyl

namespace vlmr {
namespace js {

class Model;

class PVJAVASCRIPT_EXPORT RasterImportConfig
    : public ObjectWrapperWithScriptCtor<RasterImportConfig, DataImportConfig> {
    Q_OBJECT
    Q_PROPERTY(bool ClipToModelExtent READ GetClipToModelExtent WRITE SetClipToModelExtent)
    Q_PROPERTY(int HeightBand READ GetHeightBand WRITE SetHeightBand)
    Q_PROPERTY(float NoHeightValue READ GetNoHeightValue WRITE SetNoHeightValue)
    Q_PROPERTY(int RedBand READ GetRedBand WRITE SetRedBand)
    Q_PROPERTY(int GreenBand READ GetGreenBand WRITE SetGreenBand)
    Q_PROPERTY(int BlueBand READ GetBlueBand WRITE SetBlueBand)
    Q_PROPERTY(int GrayBand READ GetGrayBand WRITE SetGrayBand)
    Q_PROPERTY(int AlphaBand READ GetAlphaBand WRITE SetAlphaBand)
    Q_PROPERTY(vlmr::js::Color* ColorMask READ GetColorMask WRITE SetColorMask)
    Q_PROPERTY(vlmr::js::Enums::ColorMode ColorMode READ GetColorMode WRITE SetColorMode)
    Q_PROPERTY(vlmr::js::Enums::ImageClassification ImageClassification READ GetImageClassification WRITE
                   SetImageClassification)
    Q_PROPERTY(vlmr::js::Enums::RasterType RasterType READ GetRasterType)

public:
    static const QString EmptyModelText;

    // Shares config (not null) and sets nothing else.
    explicit RasterImportConfig(std::shared_ptr<zyl::api::RasterDataImportConfig> config);
    // A new core raster configuration of the model; a null model throws
    // std::runtime_error with EmptyModelText.
    explicit RasterImportConfig(Model* model);
    ~RasterImportConfig() override;

    // new vlmr.RasterImportConfig(model): exactly one Model, else the type
    // error with the candidate "(Model)".
    static QScriptValue ScriptCtor(QScriptContext* context, QScriptEngine* engine);

    const std::shared_ptr<zyl::api::RasterDataImportConfig>& config() const { return m_config; }

    virtual bool GetClipToModelExtent() const;
    virtual void SetClipToModelExtent(bool value);
    virtual int GetHeightBand() const;
    virtual void SetHeightBand(int value);
    virtual float GetNoHeightValue() const;
    virtual void SetNoHeightValue(float value);
    virtual Enums::ColorMode GetColorMode() const;
    virtual void SetColorMode(Enums::ColorMode value);
    virtual Enums::ImageClassification GetImageClassification() const;
    virtual void SetImageClassification(Enums::ImageClassification value);
    virtual int GetRedBand() const;
    virtual void SetRedBand(int value);
    virtual int GetGreenBand() const;
    virtual void SetGreenBand(int value);
    virtual int GetBlueBand() const;
    virtual void SetBlueBand(int value);
    virtual int GetGrayBand() const;
    virtual void SetGrayBand(int value);
    virtual int GetAlphaBand() const;
    virtual void SetAlphaBand(int value);
    virtual Color* GetColorMask() const;
    virtual void SetColorMask(Color* value);
    virtual Enums::RasterType GetRasterType() const;

public slots:
    virtual bool IsTexture();
    virtual QVector<int> GetBands();

private:
    std::shared_ptr<zyl::api::RasterDataImportConfig> m_config;
};

} // namespace js
} // namespace vlmr
