#pragma once

#include "DataImporter.h"

#include <memory>

class VexaFilter;

namespace vexa {
class ExprEval;
class Row;
} // namespace vexa

namespace zyl {
namespace api {

struct VexaDataImportConfig;

// Reads the rows of one feature class of a vector source: the
// configuration's filter, each row's geometry in model coordinates (Z
// handling, the run's transform, closed lines to polygons), a cancellable
// progress report, and each row with a geometry handed to processRow. Also
// measures the source's extent. Runs on the importing thread; the source
// connection comes from that thread's pool and goes back after each
// operation. While impl runs, a reading thread reads the rows and makes
// their geometries (getGeometry) a batch ahead; processRow gets a copy of
// each row, in the rows' order, on the importing thread.
//
// impl returns false, which makes the run leave the model as it was, when
// the source cannot be read, when the user cancels (wasCancelled() is then
// true), when processRow stops the rows, or when every row was left out
// (see makesAFeatureOfEachRow).
class PVCOREAPI_EXPORT BaseVexaDataImporter : public DataImporter {
public:
    explicit BaseVexaDataImporter(const VexaDataImportConfig* config);
    virtual ~BaseVexaDataImporter();
    BaseVexaDataImporter(const BaseVexaDataImporter&) = delete;
    BaseVexaDataImporter& operator=(const BaseVexaDataImporter&) = delete;

    // Source coordinates and units, filtered, without Z handling.
    BBox<3, double> srcExtent() const override;

protected:
    bool impl() override;
    // One source row with a geometry that is not empty; false stops the
    // import (and fails it).
    virtual bool processRow(const vexa::Row* row, const GeometryBuffer* geometry) = 0;
    // Whether each row taken becomes a feature of its own: a run that then
    // leaves every row out (no geometry, outside the model, a point for a
    // class of areas) imported nothing and fails.
    virtual bool makesAFeatureOfEachRow() const { return true; }

    // The row's geometry (column: the table's geometry column when null)
    // in model coordinates; the buffer is emptied when the row has none.
    // With leftOut, a geometry collection keeps only its parts of its
    // highest dimension (its areas, else its lines, else its points, as a
    // single or multi geometry of them), and leftOut is how many of its
    // parts of a lower dimension were left out.
    void getGeometry(const vexa::Row* row, GeometryBuffer& geometry, const wchar_t* column,
                     int* leftOut = nullptr) const;
    // The configuration's filter with one reference for the caller, or null
    // (none, or a text that does not parse: everything is read).
    VexaFilter* srcFilter() const;

    const VexaDataImportConfig* vexaConfig() const { return m_vexaConfig; }

private:
    std::unique_ptr<vexa::ExprEval> m_zEvaluator;
    const VexaDataImportConfig* m_vexaConfig;
};

} // namespace api
} // namespace zyl
