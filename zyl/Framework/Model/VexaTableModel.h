#pragma once

#include "pvframework_export.h"

#include "AppServices.h"
#include "DbHandle.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QModelIndexList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexa {
class Database;
class Scroller;
class TableDef;
} // namespace vexa

namespace zyl {

// The Qt table model of one feature class table of the open model: one row
// per feature, one column per attribute (the geometry column is never
// shown), optionally restricted by a filter and sorted by a column.
//
// The model never loads the whole table: a query that fetches only the
// feature ids gives the row count and order; a row's values are read by id
// when the view first asks for it and kept in a cache of at most
// CacheLimit rows, dropped in the order they were read. Role 33
// (Qt::UserRole + 1) gives a column's schema name.
//
// Select, subset and delete take the view's selected indexes and use only
// the identity column's cells: a row counts when its identity cell is
// among them. A delete is an edit of the model (FeatureEditCommand): Edit >
// Undo brings the rows back, and the document's FeaturesChanged brings
// the table up to date. GUI thread only (the connection is the calling
// thread's pooled one).
class PVFRAMEWORK_EXPORT VexaTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CacheLimit = 1000;
    static constexpr int SchemaNameRole = Qt::UserRole + 1;

    explicit VexaTableModel(QObject* parent = nullptr);
    ~VexaTableModel() override;

    // Takes one use of a pooled connection (the previous one goes back).
    bool initialize(vexa::Database* connection, const QString& table, const QString& filter);
    bool initialize(const QString& provider, const QString& connectionString, const QString& table,
                    const QString& filter);
    void resetModel();
    void updateModel();

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    QString tableName() const { return m_tableName; }
    QString filter() const { return m_filter; }
    // The schema name of the identity column, or empty.
    QString identityColumn() const;
    // The class id of the table in the active model; -1 without one.
    int classId() const;
    // The rows that show the features with those ids, ascending; a feature
    // the table does not show has none.
    std::vector<int> rowsOfFeatures(const std::vector<int64_t>& ids) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column out of range does nothing.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The whole table as ";"-separated text (see the implementation).
    void exportToCsv(const QString& path);
    void selectFeatures(const QModelIndexList& indexes);
    void createSubset(const QModelIndexList& indexes);
    void deleteSelectedFeatures(const QModelIndexList& indexes);

    // Inspection of the row cache (rows in the order they were read) and
    // of the number of queries run so far.
    bool isRowCached(int row) const { return m_cache.contains(row); }
    int cachedRowCount() const { return m_cache.size(); }
    int queryCount() const { return m_queries; }

    // The question before a delete, an entry of AppServices that tests set;
    // answers whether the user agreed. Unset: the question box.
    struct DeleteConfirmation : AppService<bool()> {};

private:
    static bool askDeleteConfirmation();
    void clearModel();
    // Runs the id query; throws what the data access layer throws.
    void query();
    std::vector<int64_t> identityValues(const QModelIndexList& indexes) const;

    vexa::DbHandle m_connection;
    std::vector<int> m_columns;
    QString m_tableName;
    QString m_displayName;
    QString m_filter;
    const vexa::TableDef* m_tableDef = nullptr;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::wstring m_sortColumn;
    mutable QMap<int, QVector<QVariant>> m_cache;
    mutable QList<int> m_cacheOrder;
    std::shared_ptr<vexa::Scroller> m_scroller;
    // The row of each feature id of the scroller, made at the first lookup.
    mutable std::unordered_map<int64_t, int> m_rowOfFeature;
    int m_queries = 0;
};

} // namespace zyl
