/*
 * Wraps one shared core theme, m_theme, so that scripts can read and change it. Most accessors
 * forward straight to that theme and convert between Qt or script types and the core's own. A
 * wrapper either shares a theme that already exists or gets a new one from the theming factory,
 * which the script constructor reaches after checking its arguments. Calls that touch one bucket's
 * colour pass through a shared index check first, and failures reach the script as script errors.
 * Objects handed out, such as colours, configurations and databases, are created anew on each
 * call.
 */
#include "ThemeType.h"

#include "ScriptErrors.h"

#include "ObjectInfo.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Value.h"

#include <QVariant>

#include <stdexcept>

namespace vlmr {
namespace js {

namespace {

// A bucket bound for scripts: a number for numeric values, else the text;
// null for an unset bound.
QScriptValue BoundToScript(const vexa::Value& value)
{
    // Script numbers are doubles, so the integer case is widened explicitly; whole numbers stay
    // exact up to 2^53.
    switch (value.Type() & 7) { // without the borrowed-text bit
    case vexa::Value::TypeBool: return QScriptValue(value.AsBool());
    case vexa::Value::TypeInt: return QScriptValue(static_cast<double>(value.AsInt()));
    case vexa::Value::TypeDouble: return QScriptValue(value.AsReal());
    case vexa::Value::TypeString: return QScriptValue(QString::fromWCharArray(value.AsString()));
    default: return QScriptValue(QScriptValue::NullValue);
    }
}

// Yields null when the argument is not a T, which lets the caller test the type and the presence
// of an argument in one check.
template <class T>
T* ArgumentAs(const QScriptValue& value)
{
    T* object = qscriptvalue_cast<T*>(value);
    // An object can also arrive wrapped in a QVariant, where the direct cast finds nothing; the
    // pointer is then taken out of the variant and its class checked by qobject_cast.
    if (!object && value.isVariant())
        object = qobject_cast<T*>(value.toVariant().value<QObject*>());
    return object;
}

} // namespace

const char* const ThemeType::NoDatabaseText = "Failed to create new theming using an database";
const char* const ThemeType::NoConfigurationText = "Failed to create new theming using an empty configuration";
const char* const ThemeType::InvalidConfigurationText = "Failed to create new theming using an invalid configuration";

// The theme must not be null: the accessors dereference m_theme without a check. Themes keeps to
// this by leaving out null entries before it wraps them.
ThemeType::ThemeType(std::shared_ptr<zyl::ThemingItem> theme) : m_theme(std::move(theme)) {}

ThemeType::ThemeType(const Database* database, const ThemeConfig* config)
{
    // The checks run from cheap to costly and each has to pass before the next line may
    // dereference its pointer. The factory is reached with a validated configuration and an
    // existing database.
    if (!database)
        throw std::runtime_error(NoDatabaseText);
    if (!config)
        throw std::runtime_error(NoConfigurationText);
    if (!config->config().validate())
        throw std::runtime_error(InvalidConfigurationText);
    m_theme = zyl::ThemingFactory::Instance().Create(database->database(), config->config());
    // The factory can still answer null for a configuration that passed validate; throwing here
    // keeps the rule that a constructed object has a theme.
    if (!m_theme)
        throw std::runtime_error(InvalidConfigurationText);
}

// Gives up this object's share of the core theme, which lives on while a collection or another
// wrapper still holds it.
ThemeType::~ThemeType() = default;

QScriptValue ThemeType::ScriptCtor(QScriptContext* context, QScriptEngine* engine)
{
    const Database* database = nullptr;
    const ThemeConfig* config = nullptr;
    // With any other argument count both pointers stay null, so a wrong count and a wrong type end
    // in the same type error below.
    if (context->argumentCount() == 2) {
        database = ArgumentAs<Database>(context->argument(0));
        config = ArgumentAs<ThemeConfig>(context->argument(1));
    }
    if (!database || !config)
        return ThrowTypeError(context, QStringLiteral("ThemeType"), {QStringLiteral("(Database, ThemeConfig)")});
    // The constructor reports failure by throwing, and a C++ exception must not unwind through the
    // script engine's own frames, so it is caught here whatever its type.
    try {
        return NewScriptObject(engine, new ThemeType(database, config));
    } catch (...) {
        // The construction's failure ends the script as its exception would.
        return ThrowError(context, ExceptionText(std::current_exception()));
    }
}

QString ThemeType::GetName() const
{
    return QString::fromStdWString(m_theme->name());
}
void ThemeType::SetName(const QString& value)
{
    m_theme->setName(value.toStdWString());
}
uint ThemeType::GetPriority() const
{
    return m_theme->priority();
}
void ThemeType::SetPriority(uint value)
{
    m_theme->setPriority(value);
}
bool ThemeType::GetEnabled() const
{
    return m_theme->enabled();
}
void ThemeType::SetEnabled(bool value)
{
    m_theme->setEnabled(value);
}
bool ThemeType::GetOutdated() const
{
    return m_theme->outdated();
}

// Fills a local configuration and hands out an object made from it. A script that edits the result
// has to assign it back to ThemeConfig before the theme changes.
ThemeConfig* ThemeType::GetThemeConfig() const
{
    zyl::ThemingConfig config;
    m_theme->getConfig(config);
    return new ThemeConfig(config);
}

void ThemeType::SetThemeConfig(ThemeConfig* value)
{
    if (!value)
        return;
    // configure reads the database's schema and counts distinct values.
    GuardScriptCall(currentContext(), [&] { m_theme->configure(value->config()); });
}

QVector<Color*> ThemeType::GetColorTable() const
{
    return ColorsToScript(m_theme->getColorTable());
}
void ThemeType::SetColorTable(const QVector<Color*>& value)
{
    m_theme->setColorTable(ColorsFromScript(value));
}
// A new wrapper is made on each read, so two reads of Db give two Database objects over the
// theme's database.
Database* ThemeType::GetDb() const
{
    return new Database(m_theme->getDatabase());
}
// The id is narrowed to int, the type in which Themes::GetTheme and Themes::RemoveTheme take it
// back.
int ThemeType::GetUniqueID() const
{
    return static_cast<int>(m_theme->uniqueID());
}
int ThemeType::GetClassID() const
{
    return m_theme->classID();
}
QString ThemeType::GetClassName() const
{
    return QString::fromStdWString(m_theme->className());
}
QString ThemeType::GetSubsetPath() const
{
    return QString::fromStdWString(m_theme->subsetPath());
}
float ThemeType::GetAlphaFactor() const
{
    return m_theme->commonAlphaFactor();
}
// Valid bucket indexes run from 0 to this number less one; checkBucketIndex tests against the same
// count.
uint ThemeType::GetNumBuckets() const
{
    return m_theme->getNumValidBuckets();
}

// The cast goes by number, so the script enumeration has to keep the same values as the core's; a
// value added to one needs its equal in the other.
Enums::ThemeDistributionType ThemeType::GetDistType() const
{
    return static_cast<Enums::ThemeDistributionType>(static_cast<int>(m_theme->type()));
}

unsigned short ThemeType::GetTransparencyPercent() const
{
    return m_theme->transparencyInPercent();
}

Enums::ColorPaletteType ThemeType::GetColorPaletteType() const
{
    return static_cast<Enums::ColorPaletteType>(static_cast<int>(m_theme->paletteType()));
}

// A script can pass any number for an enumeration, and the cast below would accept it. The check
// keeps unknown numbers out of the core theme, which stays unchanged after the type error.
void ThemeType::SetColorPaletteType(Enums::ColorPaletteType value)
{
    if (!Enums::IsValidEnum(value)) {
        ThrowTypeError(QStringLiteral("SetColorPaletteType"), {QStringLiteral("(zyl.Enums.ColorPaletteType)")});
        return;
    }
    m_theme->setPaletteType(static_cast<zyl::ColorUtil::EColorPaletteType>(static_cast<int>(value)));
}

// The lookup runs guarded, with null as the result if it fails. The fallback is cast to Color*
// because a bare nullptr has a type of its own and not the one the lambda returns.
Color* ThemeType::GetColor(int classID, Int64 featureID)
{
    return GuardScriptCall(currentContext(), static_cast<Color*>(nullptr), [&] {
        return new Color(m_theme->getColor(zyl::ObjectInfo(static_cast<short>(classID), featureID.value)));
    });
}

bool ThemeType::IsSubsetTheme()
{
    return m_theme->isSubsetTheme();
}

// Only sets the mark; the classification is not recomputed until something such as Refresh does
// it.
void ThemeType::SetOutdated()
{
    m_theme->setOutdated(true);
}

// JavaScript has no output parameters, so the bounds are written as properties of objects the
// script supplies. The QScriptValue arguments are copies, but copies refer to the same script
// object, so the caller sees the change. For a bucket from 10 to 20, low.Value becomes 10 and
// high.Value 20.
void ThemeType::GetRangeAtIndex(QScriptValue low, QScriptValue high, uint index)
{
    vexa::Value lowValue, highValue;
    m_theme->getRangeAtIndex(lowValue, highValue, index);
    if (low.isObject())
        low.setProperty(QStringLiteral("Value"), BoundToScript(lowValue));
    if (high.isObject())
        high.setProperty(QStringLiteral("Value"), BoundToScript(highValue));
}

// Called before a bucket's colour is read or written; on false the caller must return at once, as
// the script error is already raised. With 3 buckets, index 2 passes and 3 fails; with none, every
// index fails. A script's -1 arrives as 4294967295 in the unsigned parameter and is refused by the
// same comparison.
bool ThemeType::checkBucketIndex(const char* method, uint index)
{
    const uint buckets = m_theme->getNumValidBuckets();
    if (index < buckets)
        return true;
    ThrowError(QStringLiteral("Error: %1(): The bucket index %2 is outside the bucket table (%3 buckets).")
                   .arg(QLatin1String(method))
                   .arg(index)
                   .arg(buckets));
    return false;
}

void ThemeType::SetColorAtIndex(Color* color, uint index)
{
    // A null colour is dropped before the index is looked at, so it raises no error even together
    // with a bad index.
    if (!color)
        return;
    if (!checkBucketIndex("SetColorAtIndex", index))
        return;
    m_theme->setColorAtIndex(color->value(), index);
}

// Null is returned after the script error for a bad index; otherwise the script gets a Color
// object of its own, and changing the bucket takes SetColorAtIndex.
Color* ThemeType::GetColorAtIndex(uint index)
{
    if (!checkBucketIndex("GetColorAtIndex", index))
        return nullptr;
    return new Color(m_theme->getColorAtIndex(index));
}

bool ThemeType::ValidateConfig()
{
    return m_theme->validateCurrentConfig();
}

// Refreshing can fail in the database, hence the guard. False therefore stands both for a guarded
// failure and for a refresh that itself answered false.
bool ThemeType::Refresh()
{
    return GuardScriptCall(currentContext(), false, [&] { return m_theme->refresh(); });
}

} // namespace js
} // namespace vlmr
