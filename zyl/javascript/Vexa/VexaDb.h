#pragma once

// The script's data access: the global "vexa" (OpenDb), a database over one
// pooled connection and the tables of that connection. Filters that scripts
// pass are parsed by the data access layer's filter parser and handed to the
// tables as filter trees: script text never becomes SQL text.
//
// Lifetime: a table object shares the connection handle of the database
// object that made it, so the connection (and with it the table) stays open
// while any table object lives, whichever the collector takes first. A table
// object owns its two row objects; when it goes they turn into empty rows for
// scripts that kept them (JsVexaRow.h).

#include "pvjavascript_export.h"

#include "BBox2d.h"
#include "Int64.h"
#include "ObjectWrapper.h"

#include <QObject>
#include <QScriptable>
#include <QString>
#include <QStringList>

#include <memory>

namespace zyl {
class Database;
}

namespace vexa {
class Database;
class DbHandle;
class Row;
class Table;
} // namespace vexa

class QScriptEngine;

namespace vlmr {
namespace js {

class VexaDatabase;
class VexaRow;
class VexaTable;

class PVJAVASCRIPT_EXPORT Vexa : public ObjectWrapper<Vexa, QObject> {
    Q_OBJECT
public:
    explicit Vexa(QObject* parent = nullptr) : ObjectWrapper(parent) {}

public slots:
    // A database over the pooled connection for uri (the provider follows
    // from its extension), or null when no backend connects.
    virtual vlmr::js::VexaDatabase* OpenDb(QString uri);
};

class PVJAVASCRIPT_EXPORT VexaDatabase : public ObjectWrapper<VexaDatabase, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString ProviderName READ GetProviderName)
    Q_PROPERTY(QString ConnectionString READ GetConnectionString)
    Q_PROPERTY(int TableCount READ GetTableCount)
    Q_PROPERTY(QStringList TableNames READ GetTableNames)

public:
    // Takes over one pool use of connection.
    VexaDatabase(QScriptEngine* engine, vexa::Database* connection);
    ~VexaDatabase() override;

    vexa::Database* connection() const;

    virtual QString GetProviderName() const;
    virtual QString GetConnectionString() const;
    virtual int GetTableCount() const { return m_tableNames.size(); }
    virtual QStringList GetTableNames() const { return m_tableNames; }

public slots:
    virtual QString TableName(int tableIndex);
    virtual int TableIndex(QString tableName);
    virtual vlmr::js::VexaTable* Table(int tableIndex);
    virtual vlmr::js::VexaTable* Table(QString tableName);

private:
    QScriptEngine* m_scriptEngine;
    std::shared_ptr<vexa::DbHandle> m_connection;
    QStringList m_tableNames;
};

class PVJAVASCRIPT_EXPORT VexaTable : public ObjectWrapper<VexaTable, QObject> {
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName)
    Q_PROPERTY(QStringList ColumnNames READ GetColumnNames)

public:
    // A table of a connection that someone else keeps open.
    VexaTable(QScriptEngine* engine, vexa::Table* table);
    // A table that keeps its connection open through the shared handle.
    VexaTable(QScriptEngine* engine, vexa::Table* table, std::shared_ptr<vexa::DbHandle> connection);
    ~VexaTable() override;

    virtual QString GetName() const;
    virtual QStringList GetColumnNames() const { return m_columnNames; }

public slots:
    virtual QString ColumnName(int columnIndex);
    virtual int ColumnIndex(QString columnName);
    virtual void StartQuery(QString filter = QString(), QString orderByCol = QString(), bool ascending = true);
    virtual void StartSpatialQuery(vlmr::js::BBox2d* bbox, QString filter = QString());
    virtual void StartRangeQuery(Int64 startFeatID, Int64 endFeatID);
    virtual vlmr::js::VexaRow* Next();
    virtual void EndQuery();
    virtual vlmr::js::VexaRow* QueryFeature(Int64 featID);
    virtual vlmr::js::VexaRow* GetWriteRow();
    virtual void BeginWriteBatch();
    virtual void CommitWriteBatch();
    virtual bool DeleteFeature(Int64 featID);
    virtual Int64 Delete(QString filter = QString());
    virtual bool UpdateFeature(vlmr::js::VexaRow* writeRow, Int64 featID);
    virtual Int64 Update(vlmr::js::VexaRow* writeRow, QString filter);
    virtual Int64 Insert(vlmr::js::VexaRow* writeRow);
    virtual bool QueryIsEmpty(QString filter = QString());
    virtual Int64 QueryRowCount(QString filter = QString());
    virtual vlmr::js::BBox2d* QueryExtent(QString filter = QString());

private:
    vexa::Table* m_table;
    std::shared_ptr<vexa::DbHandle> m_connection;
    std::unique_ptr<vexa::Row> m_writeStorage;
    QStringList m_columnNames;
    VexaRow* m_readRow;
    VexaRow* m_writeRow;
    // The open model whose feature class this table is (its database file
    // the connection's), found when the table is made; its writes make the
    // change of the model's tile cache (zyl::TileCacheChange).
    std::weak_ptr<zyl::Database> m_model;
};

} // namespace js
} // namespace vlmr
