/*
 * Gives scripts a view of a core city model: its getters and setters convert between Qt or script
 * types and the core's, and its ExportModel overloads write the model to a file. Most core calls
 * go through guarded, which supplies the current script context and a default result. Arguments
 * are checked first; a bad one raises a script error and returns before the core model is touched.
 * One kind of export takes the features of a selection set, the other whole layers found from
 * class ids, with a target coordinate system and a shift.
 */
#include "Model.h"

#include "ScriptEnumerators.h"
#include "ScriptErrors.h"

#include "CoreCityModel.h"
#include "SelectionSet.h"

#include "CityDatabase.h"
#include "Layer.h"
#include "SRSCoordSys.h"
#include "StringUtils.h"
#include "VexaDateTime.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace vlmr {
namespace js {

namespace {

QString Wkt(const std::shared_ptr<zyl::SRSCoordSys>& cs)
{
    // A missing coordinate system is not an error here; it reads as an empty text.
    return cs ? QString::fromStdWString(cs->GetWkt()) : QString();
}

// The id of the first city layer whose class names hold the class of
// classID; 0 (no layer) when none does.
uint64_t LayerIdForClassId(const std::shared_ptr<zyl::Database>& db, short classID)
{
    if (!db || !db->IsOpen())
        return 0;
    // An empty name stands for a class the database does not know, and ends the search before any
    // layer is read.
    const std::wstring name = db->GetDBClassName(classID);
    if (name.empty())
        return 0;
    zyl::Layer layer(db);
    layer.querySequential(nullptr, zyl::DatabaseObject::_ID(), true);
    while (layer.readNext()) {
        // Both sides are wrapped in semicolons so that only whole names match: with the class
        // names "ROADS;PARKS", a search for "ROAD" finds nothing, while "PARKS" matches even as
        // the last entry. The comparison is exact, including case.
        const std::wstring names = L";" + layer.getClassNames() + L";";
        if (names.find(L";" + name + L";") != std::wstring::npos)
            return static_cast<uint64_t>(layer.getID());
    }
    return 0;
}

} // namespace

QDateTime GenerationTimeToQDateTime(const VexaDateTime& time)
{
    const QDate date(time.year, time.month, time.day);
    // The seconds are cut, not rounded: 59.9 becomes 59, whereas 60 would make the QTime invalid.
    // Fractions of a second are lost.
    const QTime clock(time.hour, time.minute, static_cast<int>(std::trunc(time.seconds)), 0);
    return QDateTime(date, clock, Qt::LocalTime);
}

VexaDateTime GenerationTimeFromQDateTime(const QDateTime& time)
{
    // An invalid time yields the default-constructed value, since its date and clock fields would
    // carry no usable numbers.
    VexaDateTime out;
    if (!time.isValid())
        return out;
    // The fields are taken as the value shows them, without a time zone conversion, and
    // milliseconds are dropped.
    const QDate date = time.date();
    const QTime clock = time.time();
    out.year = static_cast<short>(date.year());
    out.month = static_cast<signed char>(date.month());
    out.day = static_cast<signed char>(date.day());
    out.hour = static_cast<signed char>(clock.hour());
    out.minute = static_cast<signed char>(clock.minute());
    out.seconds = static_cast<float>(clock.second());
    return out;
}

// Shares ownership of the core model with the caller. The methods dereference the pointer without
// a test, so it must not be null.
Model::Model(std::shared_ptr<zyl::api::CoreCityModel> model) : m_model(std::move(model)) {}

Model::~Model() = default;

// The return type follows the callable, so one helper serves getters and setters. Result() is the
// fallback handed to GuardScriptCall: false for a bool, a null pointer for a wrapper, an empty
// QString for a text. A callable's result type must therefore be default constructible.
template <class F>
auto Model::guarded(F f) const -> decltype(f())
{
    using Result = decltype(f());
    // The test has to be made at compile time: for a void callable there is no Result() value to
    // pass, and the other branch would not compile.
    if constexpr (std::is_void_v<Result>)
        GuardScriptCall(currentContext(), f);
    else
        return GuardScriptCall(currentContext(), Result(), f);
}

QString Model::GetName() const
{
    // The core writes its text into the sink that ReadText supplies, and ReadText returns it as a
    // QString.
    return guarded([&] { return ReadText([&](StoreIntoQString& s) { m_model->getName(s); }); });
}

void Model::SetName(const QString& value)
{
    // The temporary wide string lives until the end of the statement, so the pointer stays valid
    // for the whole call.
    guarded([&] { m_model->setName(value.toStdWString().c_str()); });
}

QString Model::GetDescription() const
{
    return guarded([&] { return ReadText([&](StoreIntoQString& s) { m_model->getDescription(s); }); });
}

void Model::SetDescription(const QString& value)
{
    guarded([&] { m_model->setDescription(value.toStdWString().c_str()); });
}

QString Model::GetUserCoordSysWkt() const
{
    return guarded([&] { return Wkt(m_model->getUserCS()); });
}

void Model::SetUserCoordSysWkt(const QString& value)
{
    const std::shared_ptr<zyl::SRSCoordSys> cs = zyl::SRSCoordSys::Create(value.toStdWString());
    // Nothing has been changed yet at this point, so a text that gives no coordinate system leaves
    // the model's present one in place.
    if (!cs) {
        ThrowError(QStringLiteral("Error: SetUserCoordSysWkt(): Unable to create a coordinate system"));
        return;
    }
    guarded([&] { m_model->setUserCS(cs); });
}

BBox2d* Model::GetExtent() const
{
    // Each call allocates a new wrapper object.
    return guarded([&] { return new BBox2d(m_model->getExtent(true)); });
}

void Model::SetExtent(BBox2d* value)
{
    // A null extent, which is what a script value of another type may arrive as, is ignored
    // without an error and the stored extent stays.
    if (value)
        guarded([&] { m_model->setExtent(value->value()); });
}

QDateTime Model::GetGenerationTime() const
{
    return guarded([&] { return GenerationTimeToQDateTime(m_model->getGenerationTime()); });
}

void Model::SetGenerationTime(const QDateTime& value)
{
    guarded([&] { m_model->setGenerationTime(GenerationTimeFromQDateTime(value)); });
}

double Model::GetMaxTileSize() const
{
    return guarded([&] { return m_model->getMaxTileSize(); });
}

void Model::SetMaxTileSize(double value)
{
    guarded([&] { m_model->setMaxTileSize(value); });
}

QString Model::GetSkyTextureFileName() const
{
    return guarded([&] { return ReadText([&](StoreIntoQString& s) { m_model->getSkyTextureFileName(s); }); });
}

void Model::SetSkyTextureFileName(const QString& value)
{
    guarded([&] { m_model->setSkyTextureFileName(value.toStdWString().c_str()); });
}

Enums::Unit Model::GetUnitSystem() const
{
    return guarded([&] { return static_cast<Enums::Unit>(m_model->getUnitSystem()); });
}

void Model::SetUnitSystem(Enums::Unit value)
{
    // The check must come before the cast, which would accept a number that names no unit and pass
    // it to the core.
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetUnitSystem"), {QStringLiteral("(zyl.Enums.LengthUnit)")});
        return;
    }
    guarded([&] { m_model->setUnitSystem(static_cast<zyl::Unit>(value)); });
}

Enums::SkyType Model::GetSkyType() const
{
    return guarded([&] { return static_cast<Enums::SkyType>(m_model->getSkyType()); });
}

void Model::SetSkyType(Enums::SkyType value)
{
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetSkyType"), {QStringLiteral("(zyl.Enums.SkyType)")});
        return;
    }
    guarded([&] { m_model->setSkyType(static_cast<zyl::api::CoreCityModel::SkyType>(value)); });
}

Database* Model::GetDb() const
{
    const std::shared_ptr<zyl::Database>& db = m_model->Db();
    // Each call makes a new wrapper around the same core database; a model without a database
    // gives null.
    return db ? new Database(db) : nullptr;
}

QString Model::GetCoordSysWkt() const
{
    // This is the database's coordinate system, which is separate from the user coordinate system
    // above and has no setter here.
    const std::shared_ptr<zyl::Database>& db = m_model->Db();
    return db ? Wkt(db->GetCoordinateSystem()) : QString();
}

QString Model::GetModelUri() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getCityUri(s); });
}

QString Model::GetModelDataFolder() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getCityDataFolder(s); });
}

QString Model::GetResourceDataFolder() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getResourceDataFolder(s); });
}

QString Model::GetAssetsDataFolder() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getAssetsDataFolder(s); });
}

QString Model::GetStylesDataFolder() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getStylesDataFolder(s); });
}

QString Model::GetSkiesDataFolder() const
{
    return ReadText([&](StoreIntoQString& s) { m_model->getSkiesDataFolder(s); });
}

Int64 Model::GetBytesOnDisk() const
{
    return Int64(m_model->bytesOnDisk());
}

bool Model::HasUserExtent() const
{
    return guarded([&] { return m_model->hasUserExtent(); });
}

bool Model::HasGenerationTime() const
{
    return guarded([&] { return m_model->hasGenerationTime(); });
}

// Collects the selected features, groups them by class and exports them together with the extent
// of the whole selection.
bool Model::ExportModel(QString fileName, SelectionSet* selectionSet, bool exportTextures)
{
    if (!selectionSet) {
        ThrowError(QStringLiteral("Error: ExportModel(): No selection set specified."));
        return false;
    }
    return guarded([&] {
        const zyl::api::SelectionSet& selection = selectionSet->GetSelectionSet();
        std::vector<std::pair<short, int64_t>> pairs;
        EnumerateIntoPushBackContainer<std::pair<short, int64_t>, std::vector<std::pair<short, int64_t>>> sink(pairs);
        selection.queryClassFeatureIDs(sink, -1, -1);
        // An empty selection is refused here, before the core is asked to write anything.
        if (pairs.empty()) {
            ThrowError(QStringLiteral("Error: ExportModel(): Selection set is empty."));
            return false;
        }
        // Groups the flat list by class: (5,10), (7,3), (5,11) becomes 5 with 10 and 11, and 7
        // with 3. Classes come out in ascending order, and ids keep the order in which they were
        // enumerated.
        std::map<short, std::vector<int64_t>> features;
        for (const auto& pair : pairs)
            features[pair.first].push_back(pair.second);
        const zyl::BBox<2, double> extent = selection.queryExtent(-1);
        // The lambda has two return statements, so this call must yield bool like the one above.
        return RunOrFailCall(
            engine(), Failing::ByError, QStringLiteral("ExportModel: %1 was not written").arg(fileName),
            [&] { return m_model->exportModel(fileName.toStdWString().c_str(), features, extent, exportTextures); });
    });
}

bool Model::ExportModel(QString fileName, SelectionSet* selectionSet)
{
    return ExportModel(fileName, selectionSet, true);
}

bool Model::ExportModel(QString fileName, QVector<int> classIDs, BBox2d* extent, QString targetCSwkt, Vec3d* offset)
{
    // The checks run in a fixed order and the first failure returns, so a script sees one error
    // even if several arguments are bad.
    if (!extent) {
        ThrowError(QStringLiteral("Error: ExportModel(): No extend specified."));
        return false;
    }
    const std::shared_ptr<zyl::SRSCoordSys> target = zyl::SRSCoordSys::Create(targetCSwkt.toStdWString());
    if (!target) {
        ThrowError(QStringLiteral("Error: ExportModel(): No target coordinate system."));
        return false;
    }
    if (target->IsArbitrary() || target->IsGeographic()) {
        ThrowError(
            QStringLiteral("Error: ExportModel(): Target coordinate system must not be arbitrary or geographic."));
        return false;
    }
    std::vector<uint64_t> layerIds;
    // The list gets one entry per class id, in the script's order, with ids cut to 16 bits: 65541
    // looks up class 5.
    for (int classID : classIDs)
        layerIds.push_back(LayerIdForClassId(m_model->Db(), static_cast<short>(classID)));
    // A missing offset means no shift, which is what the overload without that argument relies on.
    const zyl::Vec<3, double> shift = offset ? offset->value() : zyl::Vec<3, double>(0, 0, 0);
    // The feed is built over layerIds, which is declared first and so outlives it.
    FeedFromContainer<uint64_t, std::vector<uint64_t>> feed(layerIds);
    return guarded([&] {
        return RunOrFailCall(engine(), Failing::ByError,
                             QStringLiteral("ExportModel: %1 was not written").arg(fileName), [&] {
                                 return m_model->exportModel(fileName.toStdWString().c_str(), feed, extent->value(),
                                                             target, shift, true);
                             });
    });
}

bool Model::ExportModel(QString fileName, QVector<int> classIDs, BBox2d* extent, QString targetCSwkt)
{
    return ExportModel(fileName, classIDs, extent, targetCSwkt, nullptr);
}

} // namespace js
} // namespace vlmr
