/*
 * Describes one vector source (connection, provider, layer, filter) and how its columns map to a
 * class of the city model. The source's columns are read through srcTable, which opens the source
 * on demand and keeps the definition until the connection, provider, configuration string or layer
 * changes. The target class is set from outside, by setupDefaults or by mapByNames, and decides
 * which importer createImporter returns. encode and decode carry the state to and from a property
 * bag, while hidden passwords stay in a cache of this process.
 */
#include "VexaDataImportConfig.h"

#include "ContourDataImporter.h"
#include "VexaDataImporter.h"

#include "CityDatabase.h"
#include "ClassType.h"
#include "DataSource.h"
#include "Log.h"
#include "PropertyBag.h"
#include "StringUtils.h"
#include "TerrainSurface.h"
#include "VexaToJsTranslator.h"

#include "CoordSys.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "DbPool.h"
#include "StringConvert.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"

#include <set>

namespace zyl {
namespace api {

namespace {

const wchar_t* const kFilePrefix = L"File=";
// The name of the configuration string in the credential cache.
const wchar_t* const kConfigSecret = L"configuration";
const wchar_t* const kDefaultFilePrefix = L"DefaultFileLocation=";
const wchar_t* const kOgrProvider = L"Tesmo.OGR";

// A file read through one of GDAL's formats: its connection string is the
// path, no list of names and values.
bool IsPlainOgrPath(const std::wstring& provider, const std::wstring& connection)
{
    // The equals sign tells a list of names and values from a path: "/data/roads.gpkg" passes,
    // "File=..." does not and is left to PathSpan.
    return provider == kOgrProvider && !connection.empty() && connection.find(L'=') == std::wstring::npos;
}

// The path between the double quotes after the file prefix: [begin, end)
// in the connection string; false when the string has no such path.
bool PathSpan(const std::wstring& connection, size_t& begin, size_t& end)
{
    // Any string that lacks the first prefix is tried with the second, so the check below is the
    // one that rejects strings with neither.
    const std::wstring prefix =
        StringUtils::StartsWith(connection, kFilePrefix, true) ? kFilePrefix : kDefaultFilePrefix;
    if (!StringUtils::StartsWith(connection, prefix, true))
        return false;
    // One more than the prefix, to step over the opening quote: in File="a.shp";X=1 the prefix has
    // 5 characters, so begin is 6 and end is 11, the index of the closing quote.
    begin = prefix.size() + 1;
    // A string that is the bare prefix ends before begin (5 against 6 for the file prefix) and
    // holds no path. With only the opening quote after it, the span is valid but empty.
    if (begin > connection.size())
        return false;
    end = connection.find(L'"', begin);
    // Without a closing quote the path runs to the end of the string.
    if (end == std::wstring::npos)
        end = connection.size();
    return true;
}

// A message of the data access layer may echo a connection string: its
// password never reaches the log.
std::wstring WithoutPassword(std::wstring message, const std::wstring& connection)
{
    bool hasUser = false, hasPassword = false;
    std::wstring user, password;
    DataSource::extractConnectionCredentials(connection, hasUser, user, hasPassword, password);
    // An empty password is no text to search for, so the message then stays as it is.
    if (hasPassword && !password.empty())
        message = StringUtils::Replace(message, password, L"***");
    return message;
}

} // namespace

// Writes the expression, a semicolon and the unit's number, as in "Height * 2;3". decode depends
// on the number coming last, and stored records depend on the numeric values of Unit staying the
// same.
std::wstring VexaDataImportConfig::SrcExpr::encode() const
{
    return m_expression + L";" + StringUtils::Int2String(static_cast<int64_t>(m_unit));
}

void VexaDataImportConfig::SrcExpr::decode(const std::wstring& text)
{
    // The last semicolon separates the unit, so an expression may hold semicolons itself: "a;b;3"
    // gives the expression "a;b" and the unit 3. Text without a semicolon is all expression and
    // leaves the unit untouched.
    const size_t semicolon = text.rfind(L';');
    if (semicolon == std::wstring::npos) {
        m_expression = text;
        return;
    }
    m_expression = text.substr(0, semicolon);
    // Text that is no number falls back to Undefined, and numbers outside 0 to Undefined are
    // clamped to the nearer end, so the cast below never yields a value beyond that range.
    int64_t unit = StringUtils::String2Int(text.substr(semicolon + 1), Undefined);
    if (unit < 0)
        unit = 0;
    if (unit > Undefined)
        unit = Undefined;
    m_unit = static_cast<Unit>(unit);
}

// Makes the expression a plain reference to one column. The name goes through VexaIdentifier to
// get the form an identifier has in an expression; a null or empty name clears the expression. The
// unit is left alone in both cases.
void VexaDataImportConfig::SrcExpr::setAttribute(const wchar_t* propertyName)
{
    if (!propertyName || !*propertyName) {
        m_expression.clear();
        return;
    }
    VexaPtr<VexaIdentifier> identifier(VexaIdentifier::CreateName(propertyName));
    m_expression = identifier->ToString();
}

VexaDataImportConfig::VexaDataImportConfig(const CoreCityModel* model)
    : DataImportConfig(model)
    , m_srcTableCache(std::make_unique<vexa::TableDef>())
{
}

// The cached table is copied into a TableDef of its own, together with the four strings that say
// which source it belongs to, so the copy need not open the source again. The detected WKT is not
// copied, since detectCoordSysWktInSource writes it before each use. A new member has to be added
// here and in the assignment below.
VexaDataImportConfig::VexaDataImportConfig(const VexaDataImportConfig& other)
    : DataImportConfig(other)
    , m_srcProviderName(other.m_srcProviderName)
    , m_srcConfigString(other.m_srcConfigString)
    , m_srcFeatureClassName(other.m_srcFeatureClassName)
    , m_srcFilterExpression(other.m_srcFilterExpression)
    , m_zHandling(other.m_zHandling)
    , m_srcGeometryZExpression(other.m_srcGeometryZExpression)
    , m_closedLinesToPolygons(other.m_closedLinesToPolygons)
    , m_propertyMappings(other.m_propertyMappings)
    , m_script(other.m_script)
    , m_cacheConnection(other.m_cacheConnection)
    , m_cacheProvider(other.m_cacheProvider)
    , m_cacheConfig(other.m_cacheConfig)
    , m_cacheClass(other.m_cacheClass)
    , m_srcTableCache(std::make_unique<vexa::TableDef>(*other.m_srcTableCache))
{
}

VexaDataImportConfig& VexaDataImportConfig::operator=(const VexaDataImportConfig& other)
{
    if (this == &other)
        return *this;
    DataImportConfig::operator=(other);
    m_srcProviderName = other.m_srcProviderName;
    m_srcConfigString = other.m_srcConfigString;
    m_srcFeatureClassName = other.m_srcFeatureClassName;
    m_srcFilterExpression = other.m_srcFilterExpression;
    m_zHandling = other.m_zHandling;
    m_srcGeometryZExpression = other.m_srcGeometryZExpression;
    m_closedLinesToPolygons = other.m_closedLinesToPolygons;
    m_propertyMappings = other.m_propertyMappings;
    m_script = other.m_script;
    m_cacheConnection = other.m_cacheConnection;
    m_cacheProvider = other.m_cacheProvider;
    m_cacheConfig = other.m_cacheConfig;
    m_cacheClass = other.m_cacheClass;
    // Fills the existing TableDef instead of replacing it, so a pointer taken from srcTable before
    // the assignment still points to a live object, now with the other source's columns.
    m_srcTableCache->CopyFrom(*other.m_srcTableCache);
    return *this;
}

// Defined here, where vexa::TableDef is a complete type, as the unique_ptr needs in order to
// delete it.
VexaDataImportConfig::~VexaDataImportConfig() = default;

// The layer and the provider are required on top of the base class's conditions; filter, mappings
// and script may stay empty.
bool VexaDataImportConfig::isComplete() const
{
    return DataImportConfig::isComplete() && !m_srcFeatureClassName.empty() && !m_srcProviderName.empty();
}

vexa::Database* VexaDataImportConfig::srcDb() const
{
    // Read-only: an import only reads its source, and the user's file must
    // come out of it byte for byte as it went in.
    return vexa::DbPool::GetConnection(m_connectionString.c_str(), m_srcProviderName.c_str(),
                                       m_srcConfigString.empty() ? nullptr : m_srcConfigString.c_str(), true, true);
}

// Returns the definition of the source layer, never null: a table without columns stands for a
// source that cannot be read or has no such layer. The pointer belongs to this object, and a later
// call may replace the table behind it once one of the four key strings has changed, so callers
// should not keep it across changes to the source.
const vexa::TableDef* VexaDataImportConfig::srcTable() const
{
    // In a new configuration the key and the source strings are all empty and therefore equal, so
    // the empty table is returned without opening anything.
    if (m_cacheConnection == m_connectionString && m_cacheProvider == m_srcProviderName &&
        m_cacheConfig == m_srcConfigString && m_cacheClass == m_srcFeatureClassName)
        return m_srcTableCache.get();
    // The key is cleared before the attempt and set again only after the copy has succeeded. A
    // failed read is thus not remembered, and the next call for the same source tries again.
    m_cacheConnection.clear();
    m_cacheProvider.clear();
    m_cacheConfig.clear();
    m_cacheClass.clear();
    m_srcTableCache = std::make_unique<vexa::TableDef>();
    // A FIFO or a device where the source's file should be is never opened.
    if (const std::wstring problem = sourceFileProblem(); !problem.empty()) {
        ZYL_LOG_ERROR(L"The source of " << m_name << L" cannot be read: " << problem << L".");
        return m_srcTableCache.get();
    }
    std::wstring message;
    // VexaCatch turns an exception of the data access layer into false and a message. The early
    // returns inside the lambda count as success, so a missing connection or an unknown layer
    // gives the empty table without a log entry.
    const bool ok = VexaCatch(
        [&] {
            vexa::DbHandle db(srcDb());
            if (!db)
                return;
            const int index = db->Def().IndexOf(m_srcFeatureClassName.c_str());
            if (index < 0)
                return;
            m_srcTableCache->CopyFrom(db->Def()[index]);
            m_cacheConnection = m_connectionString;
            m_cacheProvider = m_srcProviderName;
            m_cacheConfig = m_srcConfigString;
            m_cacheClass = m_srcFeatureClassName;
        },
        message);
    if (!ok)
        ZYL_LOG_ERROR(L"The source of " << m_name << L" cannot be read: "
                                        << WithoutPassword(message, m_connectionString));
    return m_srcTableCache.get();
}

// Relies on srcTable's empty table for failures; the call may therefore open the source and log an
// error.
bool VexaDataImportConfig::sourceAvailable() const
{
    return srcTable()->ColumnCount() > 0;
}

const wchar_t* VexaDataImportConfig::detectCoordSysWktInSource() const
{
    const vexa::TableDef* table = srcTable();
    if (!table->HasGeom() || !table->Geom().SRS())
        return nullptr;
    // The text is kept in a member because the caller gets a bare pointer; it is good until the
    // next call or the end of this object.
    m_detectedWkt = table->Geom().SRS()->Wkt();
    return m_detectedWkt.c_str();
}

bool VexaDataImportConfig::isFileBased() const
{
    return StringUtils::StartsWith(m_connectionString, kFilePrefix, true) ||
           StringUtils::StartsWith(m_connectionString, kDefaultFilePrefix, true) ||
           IsPlainOgrPath(m_srcProviderName, m_connectionString);
}

// The layer's name without its schema prefix: "Default:Roads" gives "Roads", and a name without a
// colon comes back whole.
std::wstring VexaDataImportConfig::sourceLayer() const
{
    const size_t colon = m_srcFeatureClassName.rfind(L':');
    return colon == std::wstring::npos ? m_srcFeatureClassName : m_srcFeatureClassName.substr(colon + 1);
}

// Reports at most one path, and none when the connection string is not file based. The pointer
// handed to the sink may refer to a local string, so a sink that wants to keep the path must copy
// it during the call.
void VexaDataImportConfig::getSourceFiles(IEnumerate<const wchar_t*>& sink) const
{
    if (IsPlainOgrPath(m_srcProviderName, m_connectionString)) {
        sink(m_connectionString.c_str());
        return;
    }
    size_t begin = 0, end = 0;
    if (!PathSpan(m_connectionString, begin, end))
        return;
    const std::wstring path = m_connectionString.substr(begin, end - begin);
    sink(path.c_str());
}

// Only the first file is used; an empty list or a null first entry changes nothing, and neither
// does a connection string without a path.
void VexaDataImportConfig::setSourceFiles(IEnumeration<const wchar_t*>& files)
{
    const wchar_t* first = nullptr;
    if (!files.next(first) || !first)
        return;
    if (IsPlainOgrPath(m_srcProviderName, m_connectionString)) {
        m_connectionString = first;
        return;
    }
    size_t begin = 0, end = 0;
    if (!PathSpan(m_connectionString, begin, end))
        return;
    // Replaces the path alone and keeps the text on both sides, quotes included: with "b.shp",
    // File="a.shp";X=1 becomes File="b.shp";X=1.
    m_connectionString = m_connectionString.substr(0, begin) + first + m_connectionString.substr(end);
    // The layer of a shapefile source is named anew from the file just set, by taking the first
    // class it offers. This has to follow the change of the connection string, since srcDb
    // connects with it. Other providers keep their layer name.
    if (m_srcProviderName == L"Tesmo.SHP") {
        vexa::DbHandle db(srcDb());
        if (db && db->Def().Count() > 0)
            m_srcFeatureClassName = db->Def()[0].Name();
    }
}

// The base class is asked first, and the configuration string matters only when the base class
// needs nothing. The user parameter is overwritten only if that string names a user, so a caller's
// preset survives otherwise.
bool VexaDataImportConfig::needsConnectionCredentials(std::wstring& user) const
{
    if (DataImportConfig::needsConnectionCredentials(user))
        return true;
    if (!DataSource::hasHiddenPassword(m_srcConfigString))
        return false;
    bool hasUser = false, hasPassword = false;
    std::wstring name, password;
    DataSource::extractConnectionCredentials(m_srcConfigString, hasUser, name, hasPassword, password);
    if (hasUser)
        user = name;
    return true;
}

// Tries the credentials on copies of both strings and stores them only once a connection has been
// made, so a failed attempt leaves the configuration as it was.
bool VexaDataImportConfig::setConnectionCredentials(const std::wstring& user, const std::wstring& password)
{
    // The configuration string takes the password where it is the one not
    // known; the connection string takes the credentials unless only the
    // configuration string lacks them.
    const bool configNeeds = DataSource::hasHiddenPassword(m_srcConfigString);
    // With a hidden password only in the configuration string, the connection string stays
    // unchanged; hidden in both, both get the credentials; hidden in neither, the connection
    // string alone gets them.
    const bool connectionNeeds = !configNeeds || DataSource::hasHiddenPassword(m_connectionString);
    const std::wstring candidate =
        connectionNeeds ? DataSource::replaceConnectionCredentials(m_connectionString, user.c_str(), password.c_str())
                        : m_connectionString;
    const std::wstring configuration =
        configNeeds ? DataSource::replaceConnectionCredentials(m_srcConfigString, user.c_str(), password.c_str())
                    : m_srcConfigString;
    vexa::Database* db = nullptr;
    std::wstring message;
    const bool ok = VexaCatch(
        [&] {
            db = vexa::DbPool::GetConnection(candidate.c_str(), m_srcProviderName.c_str(),
                                             configuration.empty() ? nullptr : configuration.c_str(), true);
        },
        message);
    if (!ok) {
        // The message may quote the new or the former connection string or the configuration
        // string, so the password of each is masked in turn.
        ZYL_LOG_ERROR(L"Connection test failed: " << WithoutPassword(
                          WithoutPassword(WithoutPassword(message, candidate), m_connectionString), configuration));
        return false;
    }
    if (!db)
        return false;
    m_connectionString = candidate;
    m_srcConfigString = configuration;
    // The connection served only as the test; later reads get their own through srcDb.
    vexa::DbPool::ReleaseConnection(db, false);
    return true;
}

bool VexaDataImportConfig::isContourData() const
{
    return m_targetClassName == TerrainSurface::ClassName();
}

// The result tells where the script came from: false for the stored script, true for one generated
// from the property mappings. Generating needs the source's columns and may open the source
// through srcTable.
bool VexaDataImportConfig::getScript(std::wstring& script) const
{
    if (!m_script.empty()) {
        script = m_script;
        return false;
    }
    VexaToJsTranslator translator(srcTable(), m_targetClassName);
    for (const auto& [target, source] : m_propertyMappings)
        translator.AddMapping(target, source.m_expression, static_cast<int>(source.m_unit));
    script = translator.GetResult();
    return true;
}

void VexaDataImportConfig::setupDefaults()
{
    // A vector layer says nothing of the kind of things it holds, so the
    // first candidate is no default: that is the terrain surface class,
    // which would read any layer as contour lines. The default is the
    // candidate named like the source class (its schema prefix dropped,
    // letter case aside); without one the target stays empty and the
    // configuration incomplete until the user or the caller picks a class.
    if (!m_targetClassName.empty())
        return;
    std::wstring layer = m_srcFeatureClassName;
    const size_t colon = layer.rfind(L':');
    if (colon != std::wstring::npos)
        layer.erase(0, colon + 1);
    if (layer.empty())
        return;
    class Named : public IEnumerate<const wchar_t*> {
    public:
        // The wanted name is lowered once here and each candidate in the call operator, so
        // "Default:buildings" finds "Buildings", and found keeps the candidate's own spelling.
        explicit Named(const std::wstring& name) : m_name(StringUtils::ToLowerCase(name)) {}
        bool operator()(const wchar_t* const& candidate) override
        {
            // True asks for the next candidate and false ends the enumeration, so the first match
            // wins.
            if (!candidate || StringUtils::ToLowerCase(candidate) != m_name)
                return true;
            found = candidate;
            return false;
        }
        std::wstring found;

    private:
        std::wstring m_name;
    } named(layer);
    potentialTargetClasses(named);
    m_targetClassName = named.found;
}

// Offers the classes in schema order until the sink returns false. The terrain surface class is
// let in by its own tag, beside the city feature classes; without a database there are no
// candidates.
void VexaDataImportConfig::potentialTargetClassesImpl(IEnumerate<const wchar_t*>& sink) const
{
    const Database* db = sharedDb().get();
    if (!db)
        return;
    const vexa::DatabaseDef& schema = db->Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        const int tag = schema[i].Tag();
        if ((IsCityFeatureClassType(tag) || tag == ClassTypeTerrainSurfaces) && !sink(schema[i].Name()))
            return;
    }
}

std::shared_ptr<DataImporter> VexaDataImportConfig::createImporter() const
{
    // Contour lines (the terrain surface class) have an importer of their
    // own; every other class takes vector features.
    if (isContourData())
        return std::make_shared<ContourDataImporter>(this);
    return std::make_shared<VexaDataImporter>(this);
}

// Writes the keys that decode reads, so a key renamed here has to be renamed there too.
void VexaDataImportConfig::encode(PropertyBag& bag) const
{
    PropertyBag::Map mappings;
    for (const auto& [target, source] : m_propertyMappings)
        mappings[target] = source.encode();
    bag.SetValue(L"propertyMappings", mappings);
    bag.SetValue(L"propertyMappingJavaScript", m_script);
    bag.SetValue(L"sourceVexaProviderName", m_srcProviderName);
    // As the connection string: the record never holds the password, the
    // full text stays in this process.
    const std::wstring stored = DataSource::withHiddenPassword(m_srcConfigString);
    // The two strings differ only when a password was hidden; then the full text goes to the
    // process cache, from which decode can restore it.
    if (stored != m_srcConfigString)
        cacheSecretText(kConfigSecret, m_srcConfigString);
    bag.SetValue(L"sourceVexaConfigString", stored);
    bag.SetValue(L"sourceVexaFeatureClassName", m_srcFeatureClassName);
    bag.SetValue(L"sourceVexaFilterExpression", m_srcFilterExpression);
    bag.SetValue(L"sourceGeometryZVexaExpression", m_srcGeometryZExpression);
    bag.SetValue(L"zHandling", static_cast<int>(m_zHandling));
    bag.SetValue(L"closedLinesToPolygons", m_closedLinesToPolygons);
}

// The mappings, provider, configuration string and class name are required, and false is returned
// as soon as one is absent. What was read up to then stays in the object, so a failed decode
// leaves it partly filled.
bool VexaDataImportConfig::decode(const PropertyBag& bag)
{
    PropertyBag::Map mappings;
    if (!bag.GetValue(L"propertyMappings", mappings))
        return false;
    for (const auto& [target, text] : mappings) {
        SrcExpr expression;
        expression.decode(text);
        // Adds to the mappings already present and replaces those with the same target; the map is
        // not cleared first.
        m_propertyMappings[target] = expression;
    }
    if (!bag.GetValue(L"sourceVexaProviderName", m_srcProviderName) ||
        !bag.GetValue(L"sourceVexaConfigString", m_srcConfigString) ||
        !bag.GetValue(L"sourceVexaFeatureClassName", m_srcFeatureClassName))
        return false;
    // A password the record does not hold comes from this process's cache
    // when it has it; a clear one (stored before) is taken as it is and
    // left out at the next save.
    std::wstring full;
    // When the cache has no entry the string keeps its hidden password, and
    // needsConnectionCredentials then reports that credentials are needed.
    if (DataSource::hasHiddenPassword(m_srcConfigString) && cachedSecretText(kConfigSecret, m_srcConfigString, full))
        m_srcConfigString = full;
    // The results of the optional keys are not checked, so a record without them still decodes.
    bag.GetValue(L"propertyMappingJavaScript", m_script);
    bag.GetValue(L"sourceVexaFilterExpression", m_srcFilterExpression);
    bag.GetValue(L"sourceGeometryZVexaExpression", m_srcGeometryZExpression);
    int zHandling = m_zHandling;
    if (bag.GetValue(L"zHandling", zHandling))
        m_zHandling = static_cast<ZHandling>(zHandling);
    bag.GetValue(L"closedLinesToPolygons", m_closedLinesToPolygons);
    return true;
}

namespace {

// Letter case folded the way names of classes, columns and layers compare:
// ASCII letters only.
std::wstring FoldCase(std::wstring text)
{
    // Letters outside A to Z stay as they are, so names that differ only in the case of an
    // accented letter do not match.
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return text;
}

// Uses the class id as an index into the schema and returns null when it falls outside. The
// pointer refers into the database's schema and must not outlive it.
const vexa::TableDef* ModelClass(const Database& db, const std::wstring& name)
{
    const int id = db.GetClassID(name);
    return id >= 0 && id < db.Schema().Count() ? &db.Schema()[id] : nullptr;
}

// dBase field names, a shapefile's, hold at most this many characters:
// GDAL cuts "description" to "descriptio" and "building_height" to
// "building_h".
constexpr size_t DbaseNameLength = 10;

// The column of the target class that a source name cut to the dBase length
// stands for: the one column, or column of an alias, whose longer name (in
// folded case) begins with it; empty for a name of another length, or one
// that begins none or several ("modelscale": ModelScaleX, Y and Z).
std::wstring ColumnOfCutName(const vexa::TableDef& target, const std::wstring& key)
{
    // A shorter name cannot have been cut, and a longer one cannot be a dBase name.
    if (key.size() != DbaseNameLength)
        return std::wstring();
    const auto cutFrom = [&key](const std::wstring& name) {
        return name.size() > key.size() && name.compare(0, key.size(), key) == 0;
    };
    // A set, so that a column reached both by its own name and by an alias, or by two aliases,
    // counts once and stays unambiguous.
    std::set<std::wstring> columns;
    for (int t = 0; t < target.ColumnCount(); ++t)
        if (cutFrom(FoldCase(target[t].Name())))
            columns.insert(target[t].Name());
    // Aliases are stored in lower case and need no folding. For example "building_h" begins the
    // alias "building_height" and so stands for RoofHeight, provided the target class has that
    // column.
    for (const auto& [alias, column] : VexaDataImportConfig::ColumnAliases())
        if (cutFrom(alias))
            for (int t = 0; t < target.ColumnCount(); ++t)
                if (target[t].Name() == column)
                    columns.insert(column);
    return columns.size() == 1 ? *columns.begin() : std::wstring();
}

} // namespace

// Compares without regard to ASCII case and returns the schema's own spelling, or an empty string.
// A class of the same name that is no feature class is passed over.
std::wstring VexaDataImportConfig::FindFeatureClass(const Database& db, const std::wstring& name)
{
    const vexa::DatabaseDef& schema = db.Schema();
    const std::wstring wanted = FoldCase(name);
    for (int i = 0; i < schema.Count(); ++i)
        if (FoldCase(schema[i].Name()) == wanted && IsFeatureClassType(schema[i].Tag()))
            return schema[i].Name();
    return std::wstring();
}

// Joins the names in schema order with a comma and a space; the result is empty if the schema has
// no feature class.
std::wstring VexaDataImportConfig::FeatureClassNames(const Database& db)
{
    const vexa::DatabaseDef& schema = db.Schema();
    std::wstring names;
    for (int i = 0; i < schema.Count(); ++i)
        if (IsFeatureClassType(schema[i].Tag()))
            names += (names.empty() ? std::wstring() : std::wstring(L", ")) + schema[i].Name();
    return names;
}

// Words are searched anywhere in the folded layer name, so they must be lower case. The order of
// the groups decides between several hits: "railroad" contains both "road" and "rail" and goes to
// Transportation, whose group comes first.
const std::vector<std::pair<std::vector<std::wstring>, std::wstring>>& VexaDataImportConfig::ClassHints()
{
    static const std::vector<std::pair<std::vector<std::wstring>, std::wstring>> hints = {
        {{L"build", L"house"}, L"Buildings"},
        {{L"road", L"street", L"transport", L"highway"}, L"Transportation"},
        {{L"rail", L"tram"}, L"Rails"},
        {{L"water", L"river", L"lake", L"sea"}, L"WaterCovers"},
        {{L"tree", L"vegetation"}, L"Trees"},
        {{L"landuse", L"coverage", L"cover", L"park"}, L"Coverages"},
        {{L"barrier", L"wall", L"fence"}, L"Barriers"},
        {{L"furniture"}, L"CityFurniture"},
        {{L"pipe"}, L"Pipelines"},
    };
    return hints;
}

// Keys are matched against a folded source name and must be lower case; values are compared
// exactly and must be spelled like the model's columns.
const std::map<std::wstring, std::wstring>& VexaDataImportConfig::ColumnAliases()
{
    static const std::map<std::wstring, std::wstring> aliases = {
        {L"height", L"RoofHeight"}, {L"roof_height", L"RoofHeight"}, {L"building_height", L"RoofHeight"},
        {L"id", L"ExternalID"},     {L"code", L"ExternalID"},        {L"landuse", L"Category"},
        {L"class", L"Category"},    {L"desc", L"Description"},
    };
    return aliases;
}

// Chooses a target class if none is set, then maps each source column by the first rule that finds
// a target column: same name, alias, cut name. Choices made earlier, both the class and single
// mappings, are kept.
void VexaDataImportConfig::mapByNames()
{
    const std::shared_ptr<Database>& shared = sharedDb();
    if (!shared)
        return;
    const Database& db = *shared;
    const std::wstring layer = FoldCase(m_srcFeatureClassName);
    if (m_targetClassName.empty()) {
        std::wstring target = FindFeatureClass(db, layer);
        for (const auto& [words, cls] : ClassHints()) {
            if (!target.empty())
                break;
            // A hint counts only if the model has its class; otherwise the search goes on with the
            // next words. A layer without a usable hint leaves the target empty.
            for (const std::wstring& word : words)
                if (layer.find(word) != std::wstring::npos && ModelClass(db, cls)) {
                    target = cls;
                    break;
                }
        }
        m_targetClassName = target;
    }
    const vexa::TableDef* target = ModelClass(db, m_targetClassName);
    // An unreadable source gives a table without columns here, so the loop below adds nothing
    // while the target class chosen above remains.
    const vexa::TableDef* source = srcTable();
    if (!target || !source)
        return;
    for (int s = 0; s < source->ColumnCount(); ++s) {
        const std::wstring srcName = (*source)[s].Name();
        const std::wstring key = FoldCase(srcName);
        std::wstring column;
        for (int t = 0; t < target->ColumnCount() && column.empty(); ++t)
            if (FoldCase((*target)[t].Name()) == key)
                column = (*target)[t].Name();
        // The alias applies only if the target class has the column it names; if not, the cut name
        // is still tried.
        if (column.empty()) {
            const auto alias = ColumnAliases().find(key);
            if (alias != ColumnAliases().end())
                for (int t = 0; t < target->ColumnCount() && column.empty(); ++t)
                    if ((*target)[t].Name() == alias->second)
                        column = alias->second;
        }
        if (column.empty())
            column = ColumnOfCutName(*target, key);
        // These three columns are never filled by name, even when the source has a column called
        // the same, such as "geometry".
        if (column.empty() || column == L"FeatId" || column == L"Geometry" || column == L"DataSourceID")
            continue;
        // The first source column to reach a target keeps it: with both "height" and "roof_height"
        // in the source, the one that comes earlier in the table supplies RoofHeight. A mapping
        // that existed before the call wins over both.
        if (m_propertyMappings.count(column) == 0)
            m_propertyMappings[column].m_expression = srcName;
    }
}

} // namespace api
} // namespace zyl
