#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BBox.h"
#include "SmartCityGenerator.h"
#include "pvsmartcity_export.h"

namespace zyl {
class DatabaseObject;
class GeometryBuffer;
} // namespace zyl

namespace SmartCity {

// The walk over the features of one class that every generator of a run
// makes: the records whose geometry's box meets the run's region (moved
// into the model's system), alive at the run's date, read with their
// geometry moved into the output's system. Records whose geometry is
// missing, unreadable or cannot be moved are skipped with a WARN, and the
// walk ends early once the run's cancel flag is raised (polled once per
// record).
//
//     zyl::Building records(db, className);
//     walk.start(records);
//     while (walk.next(records)) {
//         zyl::GeometryBuffer geometry;
//         if (!walk.readGeometry(records, geometry))
//             continue;
//         ...
//     }
//
// Threads: a walk belongs to the thread of its run.
class PVSMARTCITY_EXPORT FeatureWalk {
public:
    // dateText: an ISO date (or date and time), or empty or null for no
    // date filter.
    FeatureWalk(const SmartCityGenerator::Settings& settings, const zyl::BBox<2, double>& region,
                const wchar_t* dateText);

    // A class a generator walks: its id, its name in the model and its
    // class type code.
    struct ClassRef {
        short id = 0;
        std::wstring name;
        int type = 0;
    };
    // The classes among classIDs that the settings' model knows and whose
    // type `keep` accepts, in the order given; none without a model.
    static std::vector<ClassRef> Classes(const SmartCityGenerator::Settings& settings,
                                         const std::vector<short>& classIDs, bool (*keep)(int classType));

    // The region in the model's system. Throws std::runtime_error when the
    // region cannot be moved into it.
    const zyl::BBox<2, double>& dbRegion() const;

    // Opens the records of the region, in id order. Throws as dbRegion.
    void start(zyl::DatabaseObject& records) const;
    // Moves to the next record that is alive at the run's date and, when the
    // run is limited to chosen features, one of them; false at the end or
    // when the run is cancelled.
    bool next(zyl::DatabaseObject& records) const;

    // Whether a record is alive at the run's date: created at or before it,
    // not terminated at or before it.
    bool alive(const zyl::DatabaseObject& record) const;
    // The current record's geometry in the output's system; false, with a
    // WARN, when it is missing, unreadable or cannot be moved there.
    bool readGeometry(const zyl::DatabaseObject& record, zyl::GeometryBuffer& geometry) const;

    const SmartCityGenerator::Settings& settings() const { return m_settings; }
    const zyl::BBox<2, double>& region() const { return m_region; }

private:
    const SmartCityGenerator::Settings& m_settings;
    zyl::BBox<2, double> m_region;
    zyl::BBox<2, double> m_dbRegion;
    bool m_regionMoved = true;
    std::wstring m_date;
    // The class of the records of the last start, for the run's selection.
    mutable short m_classID = -1;
};

} // namespace SmartCity
