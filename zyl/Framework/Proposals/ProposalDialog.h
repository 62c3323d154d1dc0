#pragma once

#include "pvframework_export.h"

#include "CoreCityModel.h"

#include <QFutureWatcher>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QTreeWidgetItem;

namespace zyl {

class Database;
class DbVersions;
class DiffStat;
class SRSTransform;
class StatComputer;
class Ui_ProposalDialog;
class ZylDocument;

// The "Proposals" panel: the design alternatives of the active document's
// model, kept as versions of its database ("master" is the main line).
// It lists them in a combo box and adds, removes, switches and merges them;
// its tree shows per class type and class what the current proposal added
// and removed compared with its merge base with "master", pending edits
// included; picking a feature in the tree
// selects it, and the proposal's features can be selected or the selection
// filtered by them.
//
// A failed version change (commit, switch, delete, merge) is reported in a
// warning box; the combo box and the model explorer then show the version
// the model really is on.
//
// The statistics are computed once per change: 250 ms after each Refresh,
// and after each command, edit or data-source notice once the events of the
// moment are through (a command's many notices
// give one run). A run reads the diff on Qt's thread pool, from a tree of
// the pending edits that is no commit (DbVersions::PendingTree), and the
// GUI thread shows it; a run that a newer change overtook is not shown, the
// newer one is.
//
// GUI thread only, except the statistics run; every versioning call of the
// commands waits for its git child process.
class PVFRAMEWORK_EXPORT ProposalDialog : public QWidget {
    Q_OBJECT
public:
    explicit ProposalDialog(QWidget* parent);
    ~ProposalDialog() override;

    // A length in metres and an area in square metres as text in the
    // user's length unit, rounded to whole units: "12 m", "150 sq. m".
    static QString FormatLength(double metres);
    static QString FormatArea(double squareMetres);

    // For tests and the main window: the document shown (null: none).
    ZylDocument* document() const { return m_document; }

    // Writes the results of a statistics run into the tree (detail lists
    // of buildings, roads, railways and pipelines, then the counts and
    // totals); the statistics run calls it after reading the diff.
    void ShowStatistics(StatComputer& stats);
    // Whether a statistics run is wanted or under way.
    bool StatisticsPending() const;

signals:
    void ProposalChanged(const QString& name);
    void StyleCatalogsChanged(const QStringList& catalogs);
    // The tree shows the statistics of the latest change.
    void StatisticsShown();

public slots:
    void DocumentActivated(ZylDocument* document);
    void Refresh();

private slots:
    void UpdateContent();
    void UpdateSelection();
    void OnSelectionChanged();
    void OnAddProposal();
    void OnRemoveProposal();
    void OnChangeProposal(const QString& name);
    void OnMergeProposals();
    void OnDocumentModified();
    void OnContextMenuRequested(const QPoint& pos);
    void OnSelectAllProposalFeatures();
    void OnFilterProposalFeatures();
    void OnToggleDisplayMode();

private:
    // The sketches' display as the model item has it: the button and the
    // markup layer of the view; unless always, only when the button differs.
    void ShowSketchMode(bool always);
    // Panel.
    void InitializeProposalComboBox();
    void RefreshCatalogs(DiffStat* stat);
    void RefreshAffectedArea(DiffStat* stat);
    void UpdateDsExplorer(api::CoreCityModel::DataSourceChangeType type);
    void RebuildTransform();
    void ConnectDocument();
    void DisconnectDocument(ZylDocument* document);
    void SetNoDocumentState();
    // A model whose versions cannot change (refused, none, or the model
    // opened read-only) offers none of their commands: they are disabled,
    // their tooltips saying why.
    void ShowWhetherVersionsCanChange();
    std::shared_ptr<DbVersions> Versions() const;
    // The version the model is on (empty when it cannot be told); the
    // combo box and the buttons follow it after a failed command.
    QString CurrentVersion() const;
    void ShowCurrentVersion();
    void Warn(const QString& text);
    void RemoveProposalItems(const QString& name);
    bool IsMaster() const;
    bool SelectionEmpty() const;

    // Tree.
    void SetupClassNames();
    void SetupClassNames(int type);
    QTreeWidgetItem* GetClassTypeNode(int type) const;
    QTreeWidgetItem* GetClassNode(const wchar_t* className) const;
    QTreeWidgetItem* FindFeature(const wchar_t* className, int64_t id);
    QTreeWidgetItem* ReplaceDetailsNode(QTreeWidgetItem* classItem);
    void UpdateBuildingStats(StatComputer* stats);
    void UpdateRoadStats(StatComputer* stats);
    void UpdateRailwayStats(StatComputer* stats);
    void UpdatePipelineStats(StatComputer* stats);
    void UpdateGeneralStats(StatComputer* stats);
    void OnSelectProposalFeaturesImpl(bool selectAll);
    void RunSelection(bool selectAll, short classId);
    void SuspendSelectionFollowing();
    void ResumeSelectionFollowing();

    // Statistics.
    void ComputeStats();
    void StartStats();
    void StatsFinished();
    // The statistics shown last, written again (in the current length unit).
    void ShowInLengthUnit();
    void ResetStats();

    std::shared_ptr<Ui_ProposalDialog> m_ui;
    // The tooltips of the version commands as the form gives them.
    std::vector<std::pair<QWidget*, QString>> m_versionTips;
    ZylDocument* m_document = nullptr;
    std::shared_ptr<Database> m_database;
    QTimer m_updateTimer;
    std::shared_ptr<SRSTransform> m_transform;
    std::map<std::wstring, QTreeWidgetItem*> m_classNodes;
    QMetaObject::Connection m_connections[5];
    QMetaObject::Connection m_documentGone;
    // The statistics runs: a change asks for one (wanted), the timer starts
    // it once the events of the moment are through (started).
    QTimer m_statsTimer;
    QFutureWatcher<std::shared_ptr<StatComputer>> m_statsRun;
    quint64 m_statsWanted = 0;
    quint64 m_statsStarted = 0;
    quint64 m_statsRunning = 0; // the change the run under way is for
    quint64 m_statsShown = 0;   // the change the tree shows
    std::shared_ptr<StatComputer> m_shownStats;
};

} // namespace zyl
