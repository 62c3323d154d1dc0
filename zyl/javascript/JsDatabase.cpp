#include "JsDatabase.h"

#include "ModelInfo.h"

#include "BoxMath.h"
#include "ScriptErrors.h"

#include "LogCollector.h"

#include "City.h"
#include "CityDatabase.h"
#include "DatabaseDef.h"
#include "FeatureSet.h"
#include "SelectionSet.h"

#include <QFileInfo>

#include <exception>

namespace vlmr {
namespace js {

namespace {

// The description of the city of an open database: the model item's name,
// description, extent and coordinate system text; empty values when the
// model has no item.
struct CityInfo {
    QString name;
    QString description;
    zyl::BBox<2, double> extent = boxmath::Empty<2>();
    QString coordinateSystem;
};

CityInfo ReadCityInfo(const std::shared_ptr<zyl::Database>& db)
{
    CityInfo info;
    if (!db || !db->IsOpen())
        return info;
    try {
        zyl::City city(db);
        if (!city.read())
            return info;
        info.name = QString::fromStdWString(city.getStringValue(zyl::DatabaseObject::_Name()));
        info.description = QString::fromStdWString(city.getStringValue(zyl::DatabaseObject::_Description()));
        info.extent = city.getExtent();
        info.coordinateSystem = QString::fromStdWString(city.getCoordSysWkt());
    } catch (...) {
        // A model item that cannot be read describes no city.
        return CityInfo();
    }
    return info;
}

} // namespace

const QString Database::OpenFailedText = QStringLiteral("Failed to open a specified database file");
const QString Database::SharedCloseText =
    QStringLiteral("Error: Close(): The database belongs to an open model and is not closed here.");

Database::Database(std::shared_ptr<zyl::Database> database)
    : m_db(std::move(database))
    , m_shared(static_cast<bool>(m_db))
{
    if (!m_db)
        m_db = std::make_shared<zyl::Database>();
}

Database::~Database() = default;

QString Database::GetFileName() const
{
    return m_db->IsOpen() ? QString::fromStdWString(m_db->Path()) : QString();
}

QString Database::GetFilesPath() const
{
    return m_db->IsOpen() ? QString::fromStdWString(m_db->FilesPath()) : QString();
}

QString Database::GetModelInfo() const
{
    const QString fileName = GetFileName();
    if (fileName.isEmpty())
        return QStringLiteral("<Empty City>");
    const CityInfo info = ReadCityInfo(m_db);
    ModelInfo text(info.name, info.description, info.extent, info.coordinateSystem);
    return QStringLiteral("%1\nCityPath: %2").arg(text.ToString(), fileName);
}

BBox2d* Database::GetExtents() const
{
    return new BBox2d(ReadCityInfo(m_db).extent);
}

bool Database::Open(QString dbFilePath, bool doSchemaCheck)
{
    (void)doSchemaCheck;
    if (!QFileInfo(dbFilePath).isFile()) {
        ThrowError(QStringLiteral("%1: %2: %3")
                       .arg(OpenFailedText, dbFilePath,
                            QFileInfo(dbFilePath).exists() ? QStringLiteral("it is no file")
                                                           : QStringLiteral("no such file")));
        return false;
    }
    auto opened = std::make_shared<zyl::Database>();
    std::wstring error;
    zyl::FailureCauses causes(1);
    const bool ok = GuardScriptCall(currentContext(), false,
                                    [&] { return opened->Open(dbFilePath.toStdWString(), false, &error); });
    if (!ok) {
        const QString why = !error.empty() ? QString::fromStdWString(error) : QString::fromStdWString(causes.text());
        ThrowError(QStringLiteral("%1: %2").arg(OpenFailedText, dbFilePath) +
                   (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    }
    m_db = std::move(opened);
    m_shared = false;
    return true;
}

void Database::Close()
{
    // A model's database stays open for the model and its document: closing
    // it under them would leave the open document without its data.
    if (m_shared) {
        ThrowError(SharedCloseText);
        return;
    }
    // The last holder closes the database as it lets go.
    m_db = std::make_shared<zyl::Database>();
}

QString Database::GetClassName(int classID)
{
    return QString::fromStdWString(m_db->GetDBClassName(static_cast<short>(classID)));
}

int Database::GetClassID(QString className)
{
    return static_cast<short>(m_db->GetClassID(className.toStdWString()));
}

SelectionSet* Database::CreateSelectionSet()
{
    ClearLastError(engine());
    try {
        return new SelectionSet(std::make_shared<zyl::api::SelectionSet>(m_db, nullptr));
    } catch (...) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("CreateSelectionSet: %1").arg(ExceptionText(std::current_exception())));
        return nullptr;
    }
}

FeatureSet* Database::CreateFeatureSet(int classID)
{
    // A feature set reads its class's schema on every query: a class the
    // database does not have (or an unopened database) gives no set rather
    // than one that reads past the schema.
    ClearLastError(engine());
    const short id = static_cast<short>(classID);
    if (!m_db->IsOpen()) {
        FailCall(engine(), Failing::ByResult, QStringLiteral("CreateFeatureSet: the database is not open"));
        return nullptr;
    }
    if (id != classID || id < 0 || id >= m_db->Schema().Count()) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("CreateFeatureSet: the model has no class of id %1 (its ids: 0 to %2)")
                     .arg(classID)
                     .arg(m_db->Schema().Count() - 1));
        return nullptr;
    }
    try {
        return new FeatureSet(std::make_shared<zyl::api::FeatureSet>(m_db, id, nullptr));
    } catch (...) {
        FailCall(engine(), Failing::ByResult,
                 QStringLiteral("CreateFeatureSet: %1").arg(ExceptionText(std::current_exception())));
        return nullptr;
    }
}

QString Database::ToString()
{
    return GetModelInfo();
}

} // namespace js
} // namespace vlmr
