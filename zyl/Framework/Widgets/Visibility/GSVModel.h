#pragma once

#include "DocumentItemModels.h"
#include "Commands/FeatureEditCommand.h"
#include "pvframework_export.h"

#include <QList>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>

#include <QMetaObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace zyl {

class ModelCity;

namespace api {
struct DataImportConfig;
}

// The base layers of a document's city model: the data sources that feed
// the roads and railways, the ground imagery and coverages, and the terrain
// surfaces, one group row per base layer and one row per data source below
// it (ordered by render priority, the highest on top). The user switches a
// data source's contents on and off (the check state of column 1) and
// reorders the data sources of a group; commit writes visibility and
// priorities back into the data-source records and regenerates the tiles
// whose look changed.
//
// The city model is held weakly. A change of a data source reported by the
// city model marks the rows stale; they are loaded again by the next init.
// GUI thread only.
class PVFRAMEWORK_EXPORT GSVModel : public QStandardItemModel, public IGSVModel {
    Q_OBJECT
public:
    enum BaseLayerGroup : int {
        TerrainSurfaces = 0,
        GroundImageryAndCoverages = 1,
        RoadsAndRailways = 2,
    };
    enum Role : int {
        // Group rows: the BaseLayerGroup; data-source rows: the record id
        // (qlonglong).
        BaseLayerIdRole = Qt::UserRole + 1,
        // Data-source rows: whether the contents are shown (bool).
        BaseLayerVisibleRole = Qt::UserRole + 2,
    };
    enum Column : int { NameColumn = 0, VisibilityColumn = 1, FillerColumn = 2, ColumnCount = 3 };

    explicit GSVModel(const std::shared_ptr<ModelCity>& city = nullptr);
    ~GSVModel() override;

    // The group of a class type code; -1 for a class outside the base
    // layers.
    static int GroupOfClassType(int classType);
    // The translated title of a group ("Unknown" for any other value).
    static QString GroupTitle(int group);

    // Binds the model to a city model (may be empty) and loads it; edits
    // not committed are dropped.
    void initModel(const std::shared_ptr<ModelCity>& city) override;
    // Loads the rows when they are stale or when forced.
    void init(bool force);
    // Drops the edits (reloads) when there are any.
    void reset();
    // Writes visibility and render priorities (n..1 from the top of each
    // group of n rows) of every listed data source as one edit of the model
    // (FeatureEditCommand, in the active document's history when it is this
    // model's: Edit > Undo puts the records back) and, with regenerate, has
    // the regions regenerated whose look changed. True when there was
    // nothing to write or everything was written; false, logged, when the
    // model or its database is gone or a write failed (then no record
    // changed and the edits stay).
    bool commit(bool regenerate);
    bool isDirty() const { return m_dirty; }
    bool needsReload() const { return m_needsReload; }

    // The group row of the group; invalid when the model lists none.
    QModelIndex groupIndex(BaseLayerGroup group) const;
    // Moves the data-source row from to row to of the same group (to
    // counts after the removal); nothing for an invalid parent, equal rows
    // or a place outside the group.
    void moveRow(const QModelIndex& parent, int from, int to);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void dirtyChanged(bool dirty);

public slots:
    void onDataSourceChanged(qint64 id, int kind);

private slots:
    void updateDirty(bool dirty);
    void updateDirty();

private:
    using ConfigList = QList<std::shared_ptr<api::DataImportConfig>>;
    void addConfigs(ConfigList configs, BaseLayerGroup group);
    // The record writes of commit inside its edit, which regenerates the
    // regions they name.
    bool writeRecords(const ModelCity& city, bool regenerate, FeatureEditCommand::Rows& rows);
    void connectCity(bool on);

    bool m_dirty = false;
    bool m_needsReload = false;
    std::weak_ptr<ModelCity> m_city;
    QMetaObject::Connection m_cityConnection;
};

} // namespace zyl
