/*
 * Carries out what scripts ask of an import configuration on the core object in m_core, which
 * other holders may share. The property accessors work directly on its fields, so a change is seen
 * by the other holders at once, while Save is the separate step that stores it. Import, Remove and
 * RemoveFeatures go through ChangingRows inside GuardScriptCall: the inner layer keeps the tile
 * cache's state in step with the rows, the outer one turns exceptions into script errors. Which
 * script class stands for a configuration is looked up by its provider key in the application's
 * ImportKinds.
 */
#include "JsDataImportConfig.h"

#include "BoxMath.h"
#include "Model.h"
#include "ScriptErrors.h"
#include "ValueConversions.h"

#include "CoreApplication.h"
#include "CoreCityModel.h"
#include "DataImportConfig.h"
#include "ImportKind.h"
#include "ImportKinds.h"
#include "ImportService.h"
#include "Log.h"
#include "SRSCoordSys.h"
#include "TileCacheChange.h"

#include <QVariant>
#include <QVector>

#include <cmath>

namespace vlmr {
namespace js {

namespace {
// Core getters may return a null pointer for a text that is not there; it becomes a null QString,
// which also counts as empty.
QString Text(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}
QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Rows of the configuration's model that work stores or removes, with the
// change of the model's tile cache (zyl::TileCacheChange): the cache's stamp
// goes before they are written and stays away when work says they changed
// (or fails on the way), until the script's regeneration
// (app.InvalidateTileCache) marks the cache complete again.
template <class Work>
void ChangingRows(const zyl::api::DataImportConfig& config, Work&& work)
{
    const zyl::api::CoreCityModel* model = config.cityModel();
    // Must be constructed before work runs, because the stamp has to be gone before the first row
    // changes. If the process ended halfway, a stamp still in place would pass off old tiles as
    // complete.
    zyl::TileCacheChange tiles(model ? model->Db() : nullptr);
    try {
        // A false result means that no row changed, so rowsWritten is not called and the cache can
        // keep its standing.
        if (work())
            tiles.rowsWritten();
    } catch (...) {
        // Some rows may have been written before the exception, so the change is counted as made.
        // The rethrow then leaves the reporting to the GuardScriptCall around the caller.
        tiles.rowsWritten();
        throw;
    }
}
} // namespace

// Leaves m_core empty. A derived class that uses this constructor has to set m_core before any
// accessor runs, since they dereference it without a test.
DataImportConfig::DataImportConfig() = default;

DataImportConfig::DataImportConfig(std::shared_ptr<zyl::api::DataImportConfig> config) : m_core(std::move(config)) {}

DataImportConfig::~DataImportConfig() = default;

namespace {

// A configuration of a kind of import that has no script class of its own:
// the common settings and operations.
class CommonImportConfig : public DataImportConfig {
public:
    // Has no Q_OBJECT, so its meta-object is that of DataImportConfig and scripts see the base's
    // properties and slots, nothing more.
    explicit CommonImportConfig(std::shared_ptr<zyl::api::DataImportConfig> config)
        : DataImportConfig(std::move(config))
    {
    }
};

} // namespace

DataImportConfig* DataImportConfig::WrapImportConfig(const std::shared_ptr<zyl::api::DataImportConfig>& config)
{
    if (!config)
        return nullptr;
    const wchar_t* key = config->providerGuid();
    const zyl::api::ImportKinds* kinds = zyl::api::ImportKinds::OfApplication();
    // A key that is not registered ends here with null; a registered key without a script part
    // goes on to CommonImportConfig below.
    if (!key || !kinds || !kinds->Find(key))
        return nullptr;
    // wrap may itself give null, when the configuration's class does not match its key.
    if (const std::shared_ptr<const ImportKindScript> script = kinds->GetPart<ImportKindScript>(key))
        return script->wrap(config);
    // Any other kind of import of this process has the common settings.
    return new CommonImportConfig(config);
}

void DataImportConfig::AddKindClasses(QScriptEngine* engine, QScriptValue parent)
{
    const zyl::api::ImportKinds* kinds = zyl::api::ImportKinds::OfApplication();
    // Without a registry nothing is added and nothing is reported, so the application's kinds have
    // to be in place before this is called.
    if (!kinds)
        return;
    for (const std::shared_ptr<const zyl::api::ImportKind>& kind : kinds->All())
        if (const std::shared_ptr<const ImportKindScript> script = kinds->GetPart<ImportKindScript>(kind->key()))
            script->addClass(engine, parent, script->name);
}

void DataImportConfig::AddClass(QScriptEngine* engine)
{
    // The qualified name is needed: this AddClass hides the one of the base, and a plain call
    // would recurse.
    ObjectWrapper<DataImportConfig, QObject>::AddClass(engine);
    RegisterListConversion<QVector<DataImportConfig*>>(engine, "QVector<DataImportConfig*>");
}

Model* DataImportConfig::ModelArgument(QScriptContext* context)
{
    if (context->argumentCount() != 1)
        return nullptr;
    const QScriptValue value = context->argument(0);
    Model* model = qscriptvalue_cast<Model*>(value);
    // A model may also arrive wrapped in a QVariant, which the plain cast above can leave as null;
    // the variant is then opened by hand.
    if (!model && value.isVariant())
        model = value.toVariant().value<Model*>();
    return model;
}

QString DataImportConfig::GetName() const
{
    return Text(m_core->m_name);
}
void DataImportConfig::SetName(const QString& value)
{
    m_core->m_name = value.toStdWString();
}
QString DataImportConfig::GetDescription() const
{
    return Text(m_core->m_description);
}
void DataImportConfig::SetDescription(const QString& value)
{
    m_core->m_description = value.toStdWString();
}
QString DataImportConfig::GetConnectionString() const
{
    return Text(m_core->m_connectionString);
}
void DataImportConfig::SetConnectionString(const QString& value)
{
    m_core->m_connectionString = value.toStdWString();
}
QString DataImportConfig::GetTargetClassName() const
{
    return Text(m_core->m_targetClassName);
}
void DataImportConfig::SetTargetClassName(const QString& value)
{
    const std::wstring name = value.toStdWString();
    // Assigning the present name again stops here, so it does not start another round of attribute
    // mapping.
    if (name == m_core->m_targetClassName)
        return;
    // Stored before prepare is called, which learns the new class from *m_core. An empty name is
    // stored as well but prepares nothing.
    m_core->m_targetClassName = name;
    // The class's attributes are mapped by name, as they are for a class
    // chosen when the source is connected (plenvia-city's --class): the
    // mappings the script made stay.
    if (zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance(); core && !name.empty())
        core->getImportService().prepare(*m_core, zyl::api::ImportOptions());
}

Vec3d* DataImportConfig::GetPosition() const
{
    // Each read makes a new Vec3d object, so two reads of the property give two different script
    // objects. Offset, Rotation and Scaling work the same way.
    return new Vec3d(m_core->m_position);
}
void DataImportConfig::SetPosition(Vec3d* value)
{
    // A null vector leaves the stored position as it is; the other three vector setters do the
    // same.
    if (value)
        m_core->m_position = value->value();
}
Vec3d* DataImportConfig::GetOffset() const
{
    return new Vec3d(m_core->m_offset);
}
void DataImportConfig::SetOffset(Vec3d* value)
{
    if (value)
        m_core->m_offset = value->value();
}
Vec3d* DataImportConfig::GetRotation() const
{
    return new Vec3d(m_core->m_rotation);
}
void DataImportConfig::SetRotation(Vec3d* value)
{
    if (value)
        m_core->m_rotation = value->value();
}
Vec3d* DataImportConfig::GetScaling() const
{
    return new Vec3d(m_core->m_scaling);
}
void DataImportConfig::SetScaling(Vec3d* value)
{
    if (value)
        m_core->m_scaling = value->value();
}

double DataImportConfig::GetRenderPrio() const
{
    // A double holds integers exactly up to 9007199254740992 (2 to the power of 53); a larger
    // priority may come back rounded to a neighbour.
    return static_cast<double>(m_core->m_renderPriority);
}

void DataImportConfig::SetRenderPrio(double value)
{
    // Truncated toward zero; NaN gives 0 and the ends of the range clamp,
    // so no script number reaches an undefined conversion.
    const double limit = 9223372036854775807.0;
    // The literal for limit rounds to 2 to the power of 63, one more than INT64_MAX, so the test
    // with >= catches the first double that does not fit. The next smaller double,
    // 9223372036854774784, still converts exactly. -2.7 is stored as -2.
    int64_t stored = 0;
    // Tested first because both range comparisons are false for NaN, which would then reach the
    // cast.
    if (std::isnan(value))
        stored = 0;
    else if (value >= limit)
        stored = INT64_MAX;
    else if (value <= -limit)
        stored = INT64_MIN;
    else
        stored = static_cast<int64_t>(std::trunc(value));
    m_core->m_renderPriority = stored;
}

bool DataImportConfig::GetIsVisible() const
{
    return m_core->m_visible;
}
void DataImportConfig::SetIsVisible(bool value)
{
    m_core->m_visible = value;
}

QString DataImportConfig::GetSourceCoordSys() const
{
    return Text(m_core->m_srcCoordSys);
}

// cs must not be null; the text overload makes sure of that before it calls this one.
void DataImportConfig::SetSourceCoordSys(const std::shared_ptr<zyl::SRSCoordSys>& cs)
{
    m_core->m_srcCoordSys = cs->GetWkt();
}

void DataImportConfig::SetSourceCoordSys(const QString& value)
{
    // The text is only the input for creating the system. What is stored, and read back from the
    // property, is the WKT of the created system, so it can differ from what the script assigned.
    const std::shared_ptr<zyl::SRSCoordSys> cs = zyl::SRSCoordSys::Create(value.toStdWString());
    if (!cs) {
        ThrowError(QStringLiteral("Error: SetSourceCoordSys(): Unable to create a coordinate system"));
        // Leaves the earlier coordinate system in place and keeps the null pointer away from
        // GetWkt.
        return;
    }
    SetSourceCoordSys(cs);
}

QString DataImportConfig::GetPosCoordSys() const
{
    return Text(m_core->m_posCoordSys);
}

void DataImportConfig::SetPosCoordSys(const std::shared_ptr<zyl::SRSCoordSys>& cs)
{
    m_core->m_posCoordSys = cs->GetWkt();
}

void DataImportConfig::SetPosCoordSys(const QString& value)
{
    // Same course as for the source system: create, refuse null with the old value kept, store the
    // WKT.
    const std::shared_ptr<zyl::SRSCoordSys> cs = zyl::SRSCoordSys::Create(value.toStdWString());
    if (!cs) {
        ThrowError(QStringLiteral("Error: SetPosCoordSys(): Unable to create a coordinate system"));
        return;
    }
    SetPosCoordSys(cs);
}

QString DataImportConfig::GetProviderGuid() const
{
    // The same key by which WrapImportConfig picks the script class.
    return Text(m_core->providerGuid());
}

QDateTime DataImportConfig::GetDateOfImport() const
{
    const wchar_t* text = m_core->getDateOfImport();
    // No import date gives an invalid QDateTime, as does a text that is not in ISO format.
    if (!text || !*text)
        return QDateTime();
    return QDateTime::fromString(QString::fromWCharArray(text), Qt::ISODate);
}

// The core's operations run through GuardScriptCall: an exception from the
// importer or the database becomes a script error, never an unwinding
// through the script engine.
bool DataImportConfig::GetIsComplete() const
{
    return GuardScriptCall(currentContext(), false, [&] { return m_core->isComplete(); });
}
bool DataImportConfig::GetHasBeenImported() const
{
    return GuardScriptCall(currentContext(), false, [&] { return m_core->hasBeenImported(); });
}
Int64 DataImportConfig::GetID() const
{
    return Int64(m_core->id());
}

void DataImportConfig::Save()
{
    GuardScriptCall(currentContext(), [&] {
        // The message is put together before save runs, so it names the configuration as it was
        // when the call began. Failures reported by save are handled here, exceptions by the guard
        // outside.
        RunOrFailCall(engine(), Failing::ByError,
                      QStringLiteral("Save: the configuration %1 was not stored").arg(GetName()),
                      [&] { return m_core->save(); });
    });
}
void DataImportConfig::Read(Int64 id)
{
    GuardScriptCall(currentContext(), [&] {
        RunOrFailCall(engine(), Failing::ByError,
                      QStringLiteral("Read: no configuration %1 in the model").arg(id.value),
                      [&] { return m_core->read(id.value); });
    });
}
void DataImportConfig::SetupDefaults()
{
    GuardScriptCall(currentContext(), [&] { m_core->setupDefaults(); });
}

QScriptValue DataImportConfig::Counts(const zyl::BBox<2, double>& extent, quint64 inserted, quint64 updated,
                                      quint64 unchanged, quint64 removed)
{
    QScriptEngine* e = engine();
    // engine() is null when the call does not come from a script; the result is then an invalid
    // QScriptValue.
    if (!e)
        return QScriptValue();
    QScriptValue result = e->newObject();
    result.setProperty(QStringLiteral("AffectedExtent"), e->toScriptValue(new BBox2d(extent)));
    // QScriptValue has no constructor for 64-bit integers, so the counts go in as doubles, exact
    // up to 2 to the power of 53.
    result.setProperty(QStringLiteral("InsertedFeatureCount"), QScriptValue(static_cast<double>(inserted)));
    result.setProperty(QStringLiteral("UpdatedFeatureCount"), QScriptValue(static_cast<double>(updated)));
    result.setProperty(QStringLiteral("UnchangedFeatureCount"), QScriptValue(static_cast<double>(unchanged)));
    result.setProperty(QStringLiteral("RemovedFeatureCount"), QScriptValue(static_cast<double>(removed)));
    return result;
}

QScriptValue DataImportConfig::Import()
{
    // Cleared first so that an error found in app.LastError afterwards belongs to this run.
    ClearLastError(engine());
    // The run every front end makes (the import service): a failure names
    // the source and the cause in app.LastError, warnings come with the
    // counts.
    zyl::api::CoreApplication* core = zyl::api::CoreApplication::Instance();
    // Declared outside the guarded lambda because the result is read after the guard has returned.
    zyl::api::ImportService::Outcome outcome;
    const bool ran = GuardScriptCall(currentContext(), false, [&] {
        if (!core) {
            // Returns true although nothing ran: the missing core is reported below like a failed
            // import, through outcome.ok, which has to be false in a new Outcome.
            outcome.error = L"no import without the application's core";
            return true;
        }
        ChangingRows(*m_core, [&] {
            outcome = core->getImportService().run(*m_core);
            // A failed run counts too if it stored something. With 500 features unchanged and none
            // inserted, updated or removed the result is false; with 20 inserted it is true if the
            // run succeeded or was stored.
            return (outcome.ok || outcome.stored) && outcome.inserted + outcome.updated + outcome.removed > 0;
        });
        return true;
    });
    // Both returns of the lambda are true, so false means an exception that the guard has already
    // dealt with; no second error is added here.
    if (!ran)
        return QScriptValue(QScriptValue::UndefinedValue);
    if (!outcome.ok) {
        FailCall(engine(), Failing::ByResult, QString::fromStdWString(outcome.error));
        return QScriptValue(QScriptValue::UndefinedValue);
    }
    QScriptValue result =
        Counts(outcome.affected, outcome.inserted, outcome.updated, outcome.unchangedFeatures, outcome.removed);
    if (QScriptEngine* e = engine()) {
        QScriptValue warnings = e->newArray(static_cast<uint>(outcome.warnings.size()));
        for (size_t i = 0; i < outcome.warnings.size(); ++i) {
            // The first outcome.logged warnings are left out of the log here. With 5 warnings and
            // logged at 3, those at index 3 and 4 are logged, while the script's array gets all 5.
            if (i >= outcome.logged)
                ZYL_LOG_WARN(outcome.warnings[i]);
            warnings.setProperty(static_cast<quint32>(i), QString::fromStdWString(outcome.warnings[i]));
        }
        result.setProperty(QStringLiteral("Warnings"), warnings);
    }
    return result;
}

BBox2d* DataImportConfig::QueryExtent()
{
    // The default box is the fallback when the query throws, so the result is a BBox2d object in
    // that case too, not null.
    return new BBox2d(GuardScriptCall(currentContext(), zyl::BBox<2, double>(), [&] { return m_core->queryExtent(); }));
}

QScriptValue DataImportConfig::Remove()
{
    // Starts as the empty box, so a removal that finds nothing and leaves it untouched reports an
    // empty extent with a count of 0.
    zyl::BBox<2, double> extent = boxmath::Empty<2>();
    uint64_t removed = 0;
    GuardScriptCall(currentContext(), [&] {
        ChangingRows(*m_core, [&] {
            m_core->remove(&extent, &removed);
            // Removing nothing does not count as a change of the rows.
            return removed > 0;
        });
    });
    return Counts(extent, 0, 0, 0, removed);
}

QScriptValue DataImportConfig::RemoveFeatures()
{
    zyl::BBox<2, double> extent = boxmath::Empty<2>();
    uint64_t removed = 0;
    GuardScriptCall(currentContext(), [&] {
        ChangingRows(*m_core, [&] {
            // Differs from Remove only in the core operation it calls; extent, count and tile
            // cache are handled alike.
            m_core->removeFeatures(&extent, &removed);
            return removed > 0;
        });
    });
    return Counts(extent, 0, 0, 0, removed);
}

void DataImportConfig::AddFeaturesTo(SelectionSet* selectionSet)
{
    if (!selectionSet) {
        // Null raises a type error and returns before the set is dereferenced.
        ThrowTypeError(QStringLiteral("AddFeaturesTo"), {QStringLiteral("(SelectionSet)")});
        return;
    }
    GuardScriptCall(currentContext(), [&] { m_core->addFeaturesTo(&selectionSet->GetSelectionSet()); });
}

QString DataImportConfig::DetectCoordSysWktInSource()
{
    // The text found is only handed back here; a script that wants to use it assigns it to
    // SourceCoordSys. After an exception the result is a null string.
    return GuardScriptCall(currentContext(), QString(), [&] { return Text(m_core->detectCoordSysWktInSource()); });
}

} // namespace js
} // namespace vlmr
