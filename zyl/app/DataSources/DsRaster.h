#pragma once

#include "AppServices.h"
#include "DataSources/DsCfgWidget.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <memory>

class Ui_DsRaster;

namespace zyl {

class MultiBoolValue;
class MultiColorValue;
class MultiEnumValue;
class MultiFloatValue;

namespace api {
struct RasterDataImportConfig;
}

// The "Raster" tab: the import options of raster sources. Elevation grids
// (raster type 1, the terrain surface class) show the no-data value and
// the height band, images (type 2, the terrain texture class) the
// classification, the colour mask and the band mapping; both show the
// clipping to the model extent. With several sources the raster type and
// the colour mode of the last one decide what is shown and enabled. The
// band lists hold the band names the sources share; a position where they
// differ, or that some source lacks, reads "<Multiple Values>". Applies
// only when every configuration is a raster configuration; always complete.
// GUI thread only.
class DsRaster : public DsCfgWidget {
    Q_OBJECT
public:
    // Asks the user for a colour (initial colour, parent, title); an invalid
    // colour means cancelled. An entry of AppServices for tests; unset: the
    // program's colour dialog.
    struct ColorPicker : AppService<QColor(const QColor& initial, QWidget* parent, const QString& title)> {};

    explicit DsRaster(QWidget* parent = nullptr);
    ~DsRaster() override;

    QString title() const override;
    int order() const override { return 10; }

    Ui_DsRaster& form() const { return *m_ui; }
    // The band names offered by the band boxes since the last update().
    const QStringList& bandNames() const { return m_bandNames; }

    // The band names of several sources merged: the first source's names,
    // as long as the longest list, a name that not every source has at its
    // position replaced by "<Multiple Values>".
    static QStringList MergeBandNames(const std::vector<std::vector<std::wstring>>& descriptions);

protected Q_SLOTS:
    virtual void onPickColor();

public Q_SLOTS:
    bool update() override;

protected Q_SLOTS:
    virtual void onTypeModified();

private:
    std::shared_ptr<Ui_DsRaster> m_ui;
    MultiBoolValue* m_clip;
    MultiFloatValue* m_noData;
    MultiEnumValue* m_classification;
    MultiEnumValue* m_colorMode;
    MultiEnumValue* m_grayBand;
    MultiEnumValue* m_redBand;
    MultiEnumValue* m_greenBand;
    MultiEnumValue* m_blueBand;
    MultiEnumValue* m_alphaBand;
    MultiEnumValue* m_heightBand;
    MultiColorValue* m_colorMask;
    QStringList m_bandNames;
};

} // namespace zyl
