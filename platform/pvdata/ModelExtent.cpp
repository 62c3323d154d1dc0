/*
 * Computes a model's extent from its stored features and writes it to the model item. Compute does
 * the reading and changes nothing; Recompute stores its result and logs it, and SetIfNone calls
 * Recompute only where no extent exists yet. ModelPlace decides which places count, and it relies
 * in turn on Plausible and MetresPerUnit here. Text and Number format boxes for the log.
 */
#include "ModelExtent.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "City.h"
#include "CityDatabase.h"
#include "CityObject.h"
#include "ClassType.h"
#include "DatabaseDef.h"
#include "GeometryBuffer.h"
#include "Log.h"
#include "ModelPlace.h"
#include "SRSCoordSys.h"
#include "TableDef.h"

namespace zyl {

namespace {

// Ids named in a class's note; the rest are counted.
constexpr size_t NamedIds = 5;

// Whether the VGF geometry lies at a place the model can hold; a geometry
// that cannot be read has no place (and none that could break a box).
bool HeldGeometry(const std::vector<unsigned char>& vgf, const ModelPlace& place)
{
    // An empty or unreadable geometry passes as held, so its feature is not reported among those
    // left out.
    if (vgf.empty())
        return true;
    GeometryBuffer geometry;
    if (!geometry.LoadFromVgf(vgf.data(), vgf.size()))
        return true;
    return place.holds(geometry);
}

} // namespace

double ModelExtent::MetresPerUnit(const SRSCoordSys* system)
{
    const double scale = system ? system->GetUnitScale() : 1.0;
    // A scale that is NaN, infinite, zero or negative would make the reach test meaningless, so
    // such a system is measured as if in metres.
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

bool ModelExtent::Plausible(double value, double metresPerUnit)
{
    // A value of 2e9 fails in metres, but at 0.3048 metres per unit it is about 6.1e8 metres and
    // passes.
    return std::isfinite(value) && std::fabs(value) * metresPerUnit <= MaxMetres;
}

std::wstring ModelExtent::Number(double value)
{
    // Plain digits where they stay readable (coordinates), the exponent
    // form beyond.
    char text[400];
    // Without a precision, to_chars writes the shortest digits that read back exactly. In fixed
    // form a tiny value such as 1e-300 needs some 300 characters, hence the large buffer.
    const auto written = std::isfinite(value) && std::fabs(value) < 1e15
                             ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                             : std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the returned pointer is what marks the end of the
    // text.
    return std::wstring(text, written.ptr);
}

std::wstring ModelExtent::Text(const BBox<2, double>& box)
{
    return L"(" + Number(box.min.x) + L", " + Number(box.min.y) + L") - (" + Number(box.max.x) + L", " +
           Number(box.max.y) + L")";
}

ModelExtent::Result ModelExtent::Compute(const std::shared_ptr<Database>& db)
{
    Result result;
    if (!db)
        return result;
    // One object serves all classes, so its transform and known area are set up at most once per
    // run.
    const ModelPlace place(db->GetCoordinateSystem());
    const vexa::DatabaseDef& schema = db->Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        const vexa::TableDef& def = schema[i];
        // The last test keeps only a table whose name resolves to its own index in the schema.
        if (!IsFeatureClassType(def.Tag()) || !def.HasGeom() || db->GetClassID(def.Name()) != i)
            continue;
        CityObject features(db, def.Name());
        if (!features.isValid())
            continue;
        // The class's box from its index; only a class whose box the model
        // cannot hold is read feature by feature.
        const BBox<2, double> whole = features.queryExtent(nullptr);
        // Emptiness is tested first because holds refuses an empty box; without that, a class with
        // no extent would be read row by row for nothing.
        if (whole.isEmpty() || place.holds(whole)) {
            result.extent.grow(whole);
            continue;
        }
        std::vector<int64_t> ids;
        features.querySequential(nullptr, DatabaseObject::_ID(), true);
        while (features.readNext()) {
            // The good features of a class with a bad box still count; only the ids of the refused
            // ones are collected.
            if (HeldGeometry(features.getGeometry(), place))
                result.extent.grow(features.getExtentOfGeometry());
            else
                ids.push_back(features.getID());
        }
        features.endQuery();
        if (ids.empty())
            continue;
        result.leftOut += int64_t(ids.size());
        std::wostringstream note;
        note << ids.size() << (ids.size() == 1 ? L" feature" : L" features") << L" of " << def.Name() << L" (id ";
        // Seven refused features list five ids and then an ellipsis, as in "7 features of Roads
        // (id 3, 8, 9, 12, 20, ...)".
        for (size_t k = 0; k < ids.size() && k < NamedIds; ++k)
            note << (k ? L", " : L"") << ids[k];
        note << (ids.size() > NamedIds ? L", ..." : L"") << L")";
        result.notes.push_back(note.str());
    }
    return result;
}

bool ModelExtent::Recompute(const std::shared_ptr<Database>& db)
{
    City city(db);
    if (!db || !city.read()) {
        ZYL_LOG_ERROR(L"The model's extent cannot be computed: the model has no model item.");
        return false;
    }
    // Taken before setExtent replaces it, since the closing log line names both boxes.
    const BBox<2, double> before = city.getExtent();
    const Result computed = Compute(db);
    std::wstring leftOut;
    for (const std::wstring& note : computed.notes)
        leftOut += (leftOut.empty() ? L"" : L"; ") + note;
    // Returning here, before setExtent, keeps the stored extent when there is nothing to replace
    // it with.
    if (computed.extent.isEmpty()) {
        ZYL_LOG_ERROR(L"The model's extent cannot be computed: no feature lies at a place a model can hold"
                      << (leftOut.empty() ? L"" : L" (left out: " + leftOut + L")") << L".");
        return false;
    }
    if (!city.setExtent(computed.extent) || !city.write()) {
        ZYL_LOG_ERROR(L"The model's extent cannot be written.");
        return false;
    }
    ZYL_LOG_WARN(L"The model's extent " << (before.isEmpty() ? std::wstring(L"(none)") : Text(before))
                                        << L" is computed anew from its features: " << Text(computed.extent)
                                        << (leftOut.empty() ? std::wstring()
                                                            : L"; left out, for coordinates that are not finite or "
                                                              L"lie at no place on the earth: " +
                                                                  leftOut +
                                                                  L" (delete them, or import their "
                                                                  L"source again once it is mended)")
                                        << L".");
    return true;
}

// Where features exist, Compute runs twice: once here to test silently for an empty result, then
// again inside Recompute. An empty model thus logs no error from Recompute.
bool ModelExtent::SetIfNone(const std::shared_ptr<Database>& db)
{
    City city(db);
    if (!db || !city.read())
        return false;
    // An extent that is already there is accepted as it stands, without comparing it with the
    // features.
    if (!city.getExtent().isEmpty())
        return true;
    // Quietly false for a model that holds nothing yet.
    return !Compute(db).extent.isEmpty() && Recompute(db);
}

} // namespace zyl
