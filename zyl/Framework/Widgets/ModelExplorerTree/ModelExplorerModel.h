#pragma once

#include "DocumentItemModels.h"
#include "pvframework_export.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

class QColor;

#include <cstdint>
#include <memory>

namespace zyl {

class ModelCity;
class ZylDocument;

// The model explorer of one document: the tree of categories, feature
// types and subsets of its city model in six columns (name, visibility,
// level of detail, selectability, highlighting, subset creation). A switch
// changed here is pushed to the application's active view (layer
// visibility and level of detail of its graphics context) and to the
// active document's selection set (selectable classes), and the tree is
// written to the model's "ModelExplorer.xml" after every change.
//
// The city model is held weakly: once it is gone, setData refuses every
// change and the tree stays as it was. GUI thread only.
class PVFRAMEWORK_EXPORT ModelExplorerModel : public QStandardItemModel, public IModelExplorerModel {
    Q_OBJECT
public:
    explicit ModelExplorerModel(const std::shared_ptr<ModelCity>& city = nullptr, QObject* parent = nullptr);
    ~ModelExplorerModel() override;

    // The document's model explorer (its service IModelExplorerModel) when
    // it is one of these; null without a document or such an explorer.
    static std::shared_ptr<ModelExplorerModel> Of(ZylDocument* document);

    // Binds the model and rebuilds the tree from its schema and file, then
    // pushes every switch that is off; emits modelCreationFinished. An
    // empty pointer changes nothing.
    void setModel(const std::shared_ptr<ModelCity>& city) override;
    // The bound city model; empty once it is gone.
    std::shared_ptr<ModelCity> city() const { return m_city.lock(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void proposalHasChanged(const QString& name);
    // One proposal subset (no number yet) as the first child of each class
    // named by a key, with the value as filter. Not written to the file.
    void addProposalItems(const QString& proposalName, const QMap<QString, QString>& classFilters);
    // Removes the subsets made for that proposal (directly below the
    // feature types), with the dependent-theme question of removeSubset.
    void removeProposalItems(const QString& proposalName);

    // The key of a proposal subset: the proposal's name followed by the
    // creation time in seconds since 1970 (UTC) as ProposalKeyTimeDigits
    // digits.
    static constexpr int ProposalKeyTimeDigits = 10;
    static QString ProposalKey(const QString& proposalName, qint64 secondsSinceEpoch);
    // True when the key was made for exactly that proposal: its name part
    // equals the name (case-sensitive, as proposal names are) and the rest
    // is the time. "Plan 1" does not match the keys of "Plan 10".
    static bool IsProposalKeyOf(const QString& key, const QString& proposalName);

    // Appended in tree order; subsets are not entered.
    void getSelectableFeatures(QStringList& names) const;
    void getUnselectableFeatures(QStringList& names) const override;
    QString classLink(const QString& className) const override;

    // Pushes visibility and level of detail of every layer to the active
    // view again (a new generation of the tiles has started).
    void resyncVisualizationSettings() const override;

    // The feature type of the class, or the subset at the path below it
    // ("/3/1"); invalid when there is none.
    QModelIndex getModelExplorerItemIndex(const QString& className, const QString& subsetPath) const;

    void setToolTip(const QList<QModelIndex>& nodes, const QString& definition);
    void setLink(const QList<QModelIndex>& nodes, const QString& definition);

    // Highlighting of classes and subsets in their colours through the
    // active view's highlighting manager.
    void doHighlighting(const QList<QModelIndex>& nodes);
    void removeHighlighting(const QList<QModelIndex>& nodes);
    // Re-applies the highlighting of every highlighted node.
    void updateHighlighting();
    // Sets the colour of the nodes and pushes it again for those that are
    // highlighted; written to the file.
    void setHighlightingColor(const QList<QModelIndex>& nodes, const QColor& color);
    // The nodes whose highlighting is on, in the order they were switched
    // on; they follow sorting, and removed rows drop out.
    QList<QModelIndex> highlightedItems() const;

    // Subsets. A new subset ("Subset", numbered among its siblings) below a
    // feature type or a subset; created is its index after the tree was
    // sorted, unchanged when nothing was made.
    void newSubset(QModelIndex& created, const QModelIndex& parent, const QString& expression);
    bool newSubsetUnderActiveItem(const QString& filter) override;
    // Replaces the subset's own expression; its highlighting and that of
    // the highlighted subsets nested in it are pushed again.
    void editSubset(const QModelIndex& subset, const QString& expression);
    // Appends a copy ("<name> - Copy", nested subsets included, highlighting
    // off) beside the subset.
    void copySubset(const QModelIndex& subset);
    // Removes the subsets (and what they hold), asking first when themes
    // depend on them; the colours of every highlighted subset among them go.
    void removeSubset(const QList<QModelIndex>& subsets);

    // Replaces the active document's selection by the features of the
    // categories, feature types and subsets, narrowed by the filter when it
    // is not empty. A filter that does not parse changes nothing (WARN).
    void select(const QList<QModelIndex>& nodes, const QString& filter);
    void startAttributeFilter(const QList<QModelIndex>& nodes, const QString& filter) { select(nodes, filter); }

    QList<QModelIndex> activeItems() const { return m_active; }
    void setActiveItems(const QList<QModelIndex>& items) { m_active = items; }
    // What the data table shows for a node: the class of a feature type or
    // subset, the subset's filter, and the node's text as the table's name.
    // The class is empty for a category (the table then shows nothing).
    struct TableContent {
        QString className, filter, displayName;
    };
    TableContent dataTableContent(const QModelIndex& node) const;

    // The id of the tile layer that shows the node: the ground layer for a
    // layer category, the class's own layer for a feature type; -1 for a
    // class of the ground layer, an ordinary category or no layer record.
    int64_t getLayerID(const QModelIndex& node) const;

    // Writes the tree to the model's file (when the model is alive).
    void save();

signals:
    void proposalChanged(const QString& name);
    void modelCreationFinished();

private slots:
    void onDocumentActivated(ZylDocument* document);

private:
    void changeVisibility(const QList<QModelIndex>& nodes);
    void changeSelectability(const QList<QModelIndex>& nodes);
    void changeLOD(const QList<QModelIndex>& nodes);
    // Pushes the switches that are off after a load.
    void updateCity();
    bool renameSubset(const QModelIndex& index, const QVariant& value, int role);
    bool rowHasSwitches(const QModelIndex& index) const;

    // Drops the entries of highlighted nodes whose rows went away.
    void pruneHighlighted();

    std::weak_ptr<ModelCity> m_city;
    QList<QModelIndex> m_active;
    // Persistent, so that the entries follow sorting and removal.
    QList<QPersistentModelIndex> m_highlighted;
    // The switches read at binding still wait for the document's view.
    bool m_pushPending = false;
};

} // namespace zyl
