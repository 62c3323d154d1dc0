#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BBox.h"
#include "MarkupStyle.h"
#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace zyl {
class Database;
class GeometryBuffer;
class SRSCoordSys;
class SRSTransform;
} // namespace zyl

namespace SmartCity {

class IModelProcessor;
class MarkupMaterials;

// What a preview run of the markup generator needs: the processor that
// receives the preview, the output's region, the model database with its
// folders and systems (as a generation run's settings hold them), and the
// markups to draw, each a style with a geometry.
//
// Geometries of the markup records are in the output's (target) system,
// the system the sketches are drawn in; the model database's system is the
// source of setSrs.
//
// Threads: a context belongs to the thread that fills and runs it (the GUI
// thread for sketch previews).
class PVSMARTCITY_EXPORT GenerationContext {
public:
    // One markup to draw. featureID names its object (0: its place in the
    // list, counted from 1).
    struct MarkupRecord {
        MarkupStyle style;
        std::shared_ptr<zyl::GeometryBuffer> geometry;
        int64_t featureID = 0;
    };

    GenerationContext();
    GenerationContext(const GenerationContext&);
    GenerationContext& operator=(const GenerationContext&);
    virtual ~GenerationContext();

    // Not owned; must outlive every run of the context.
    IModelProcessor* modelProcessor() const { return m_processor; }
    void setModelProcessor(IModelProcessor* processor) { m_processor = processor; }

    // The output's region: markups are clipped to it. An empty box (minimum
    // above maximum) clips nothing.
    const zyl::BBox<2, double>& region() const { return m_region; }
    void setRegion(const zyl::BBox<2, double>& region) { m_region = region; }
    // Where the ground the markups are draped on is read: only the part of
    // it under the markups is. Outside it (and where the model has no
    // terrain) the ground is at 0. An empty box reads the ground under the
    // markups wherever they are.
    const zyl::BBox<2, double>& groundRegion() const { return m_groundRegion; }
    void setGroundRegion(const zyl::BBox<2, double>& region) { m_groundRegion = region; }

    const std::shared_ptr<zyl::Database>& featureDb() const { return m_settings.featureDb; }
    void setFeatureDb(const std::shared_ptr<zyl::Database>& db) { m_settings.featureDb = db; }

    void setResourcePath(const std::wstring& path) { m_settings.setResourcePath(path); }
    const std::wstring& resourcePath() const { return m_settings.resourcePath(); }
    void setCityPath(const std::wstring& path) { m_settings.setCityPath(path); }
    const std::wstring& cityPath() const { return m_settings.cityPath(); }
    // The database's system and the output's (see Settings::setSrs).
    void setSrs(const std::shared_ptr<zyl::SRSCoordSys>& source, const std::shared_ptr<zyl::SRSCoordSys>& target)
    {
        m_settings.setSrs(source, target);
    }
    const std::shared_ptr<zyl::SRSTransform>& db2target() const { return m_settings.db2target(); }
    const std::shared_ptr<zyl::SRSTransform>& target2db() const { return m_settings.target2db(); }

    // The settings of a generation run over the context's database, folders
    // and systems; the ground is read through them.
    const SmartCityGenerator::Settings& settings() const { return m_settings; }
    SmartCityGenerator::Settings& settings() { return m_settings; }

    // The markups to draw, in order.
    std::vector<MarkupRecord>& markups() { return m_markups; }
    const std::vector<MarkupRecord>& markups() const { return m_markups; }

    // The materials of the markups drawn through the context: they stay
    // valid for the context's life, past the processor's EndModel. A copy
    // of the context has materials of its own.
    MarkupMaterials& materials() { return *m_materials; }

private:
    IModelProcessor* m_processor = nullptr;
    zyl::BBox<2, double> m_region;
    zyl::BBox<2, double> m_groundRegion;
    SmartCityGenerator::Settings m_settings;
    std::vector<MarkupRecord> m_markups;
    std::unique_ptr<MarkupMaterials> m_materials;
};

} // namespace SmartCity
