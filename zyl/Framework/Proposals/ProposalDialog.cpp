/*
 * Drives the panel that lists, creates, switches, merges and removes a model's proposals and shows
 * in a tree what the current one changed. Refresh binds the panel to the active document: it takes
 * the database, rebuilds the class items and the combo box, and starts a timer that asks for
 * statistics. Later changes go through ComputeStats, which numbers its requests; a worker thread
 * computes them and StatsFinished shows the newest on the panel's thread. Tree and document
 * selection follow each other, and one direction is cut while the code writes to the other side.
 */
#include "Proposals/ProposalDialog.h"
#include "Utils/DialogRunner.h"

#include "Proposals/FeatureSelector.h"
#include "Proposals/MergeProposalsDialog.h"
#include "Proposals/NewProposalDialog.h"
#include "Proposals/ProposalDialogForm.h"
#include "Proposals/StatComputer.h"

#include "Commands/FeatureEditCommand.h"
#include "Model/ModelCity.h"
#include "Tools/DrawTools/EditTool.h"
#include "Tools/IView.h"
#include "Tools/Tool.h"
#include "Tools/ToolManager.h"
#include "Utils/CRSHelper.h"
#include "Utils/SelectionSet.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylView.h"

#include "City.h"
#include "CityDatabase.h"
#include "ClassType.h"
#include "DataSource.h"
#include "DbPool.h"
#include "DbVersions.h"
#include "DiffStat.h"
#include "GrafoGraphicsContext.h"
#include "IEnumerate.h"
#include "Layer.h"
#include "Log.h"
#include "Markup.h"
#include "ObjectInfo.h"
#include "SRSTransform.h"
#include "UnitConverter.h"
#include "VexaFilter.h"
#include "wexception.h"

#include <QApplication>
#include <QtConcurrent>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace zyl {

namespace {

// The same name in two string types: the wide one goes to DbVersions, the QString is compared with
// the combo box. The two have to stay equal, or the panel would take the version it switched to
// for an ordinary proposal.
const wchar_t* const kMasterProposal = L"master";
const QString kMasterName = QStringLiteral("master");

// The fixed rows of a class item, in order.
enum FixedRow { FixedAdded = 0, FixedRemoved, FixedAddedLength, FixedAddedArea, FixedDetails, FixedRowCount };
// Indexed by FixedRow, so both lists keep the same order. The translated text of FixedDetails also
// serves to recognise the Details row in UpdateSelection and OnContextMenuRequested.
const char* const kFixedRowTexts[FixedRowCount] = {
    QT_TRANSLATE_NOOP("ProposalDialog", "Added"),        QT_TRANSLATE_NOOP("ProposalDialog", "Removed"),
    QT_TRANSLATE_NOOP("ProposalDialog", "Added Length"), QT_TRANSLATE_NOOP("ProposalDialog", "Added Area (est.)"),
    QT_TRANSLATE_NOOP("ProposalDialog", "Details"),
};

// A class with this many records or more in a detail list shows none.
constexpr size_t kMaxDetailItems = 150000;

// The class types in the form's order of the tree's top-level items.
const int kTypesInFormOrder[Ui_ProposalDialog::TypeItemCount] = {
    ClassTypeRoads,      ClassTypeBarriers,  ClassTypeRailways,  ClassTypeCityFurniture, ClassTypeWaterAreas,
    ClassTypeVegetation, ClassTypeBuildings, ClassTypeCoverages, ClassTypePipelines,     ClassTypePipeConnectors,
};

// The order in which the class items are built.
const int kSetupOrder[] = {
    ClassTypeRoads,     ClassTypeRailways,  ClassTypeCityFurniture, ClassTypeWaterAreas,     ClassTypeVegetation,
    ClassTypeBuildings, ClassTypeCoverages, ClassTypePipelines,     ClassTypePipeConnectors, ClassTypeBarriers,
};

// Texts of the form and the tree are looked up in the context "ProposalDialog", the same as in
// their QT_TRANSLATE_NOOP marks. Messages use "zyl::ProposalDialog" through TrMessage; a text
// asked for in the wrong context stays untranslated.
QString ProposalTr(const char* text)
{
    return QCoreApplication::translate("ProposalDialog", text);
}

QString TrMessage(const char* text)
{
    return QCoreApplication::translate("zyl::ProposalDialog", text);
}

// Which fixed rows a class type hides.
bool RowHidden(int type, int row)
{
    // A hidden row is still created, so that a row's child index equals its FixedRow value for
    // each type. A barrier class, for instance, hides length, area and details and shows just
    // Added and Removed, yet child(FixedDetails) exists.
    switch (row) {
    case FixedAddedLength: return type != ClassTypeRoads && type != ClassTypeRailways && type != ClassTypePipelines;
    case FixedAddedArea:
        return type == ClassTypeCityFurniture || type == ClassTypeRailways || type == ClassTypeBarriers ||
               type == ClassTypePipelines || type == ClassTypePipeConnectors;
    case FixedDetails:
        return type != ClassTypeRoads && type != ClassTypeRailways && type != ClassTypeBuildings &&
               type != ClassTypePipelines;
    default: return false;
    }
}

// Keeps the first (class id, feature id) pair and stops.
class FirstPair final : public IEnumerate<std::pair<short, int64_t>> {
public:
    bool found = false;
    std::pair<short, int64_t> pair{-1, 0};
    bool operator()(const std::pair<short, int64_t>& item) override
    {
        pair = item;
        found = true;
        return false;
    }
};

// Collects the ids it is called with; returning true asks for the next one, where FirstPair
// returns false to stop.
class ClassIds final : public IEnumerate<short> {
public:
    std::vector<short> ids;
    bool operator()(const short& id) override
    {
        ids.push_back(id);
        return true;
    }
};

// Whether the tool edits or draws sketches: the edit tool, or the draw
// tool (named through its meta-object: the draw tool's class lives with the
// drawing tools and is found by name).
bool IsSketchingTool(Tool* tool)
{
    return tool && (dynamic_cast<EditTool*>(tool) || tool->inherits("zyl::DrawTool"));
}

} // namespace

ProposalDialog::ProposalDialog(QWidget* parent) : QWidget(parent), m_ui(std::make_shared<Ui_ProposalDialog>())
{
    m_ui->setupUi(this);
    // Works as a single delay, since UpdateContent stops the timer at its first tick. Refresh
    // starts it anew, so several refreshes less than 250 ms apart end in one request for
    // statistics.
    m_updateTimer.setInterval(250);
    connect(&m_updateTimer, &QTimer::timeout, this, &ProposalDialog::UpdateContent);
    // With an interval of 0 the timer fires once control is back in the event loop. Three calls of
    // ComputeStats in one handler thus lead to one StartStats, which takes the number of the last.
    m_statsTimer.setSingleShot(true);
    m_statsTimer.setInterval(0);
    connect(&m_statsTimer, &QTimer::timeout, this, &ProposalDialog::StartStats);
    connect(&m_statsRun, &QFutureWatcherBase::finished, this, &ProposalDialog::StatsFinished);
    ZylApplication* app = ZylApplication::Instance();
    connect(app, &ZylApplication::DocumentActivated, this, &ProposalDialog::DocumentActivated);
    // The numbers stay; they are only written again in the new unit.
    connect(app, &ZylApplication::LengthUnitChanged, this, &ProposalDialog::ShowInLengthUnit);
    connect(m_ui->addProposalButton, &QToolButton::clicked, this, &ProposalDialog::OnAddProposal);
    connect(m_ui->removeProposalButton, &QToolButton::clicked, this, &ProposalDialog::OnRemoveProposal);
    connect(m_ui->mergeProposalsButton, &QToolButton::clicked, this, &ProposalDialog::OnMergeProposals);
    // textActivated comes when the user picks an entry, not when code calls setCurrentIndex. The
    // methods below can therefore move the combo box to the current version without switching
    // versions a second time.
    connect(m_ui->proposalsComboBox, &QComboBox::textActivated, this, &ProposalDialog::OnChangeProposal);
    connect(m_ui->selectAllButton, &QPushButton::clicked, this, &ProposalDialog::OnSelectAllProposalFeatures);
    connect(m_ui->filterButton, &QPushButton::clicked, this, &ProposalDialog::OnFilterProposalFeatures);
    connect(m_ui->displayModeButton, &QToolButton::clicked, this, &ProposalDialog::OnToggleDisplayMode);

    m_ui->proposalsComboBox->setEnabled(true);
    m_ui->addProposalButton->setEnabled(true);
    m_ui->filterButton->setEnabled(false);
    m_ui->addToTreeBox->setEnabled(false);
    m_ui->addToTreeBox->setChecked(false);
    // Keeps the form's own tool tips, which ShowWhetherVersionsCanChange replaces by a reason and
    // later puts back. This has to come before DocumentActivated, whose Refresh already goes
    // through m_versionTips.
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->proposalsComboBox, m_ui->addProposalButton,
                                                            m_ui->removeProposalButton, m_ui->mergeProposalsButton})
        m_versionTips.emplace_back(control, control->toolTip());

    DocumentActivated(app->ActiveDocument());
    // With no active document DocumentActivated finds nothing new and returns before Refresh, so
    // the controls are switched off here.
    if (!m_document)
        SetNoDocumentState();

    // Without this policy the tree would not emit customContextMenuRequested.
    m_ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->treeWidget, &QTreeWidget::customContextMenuRequested, this, &ProposalDialog::OnContextMenuRequested);
    connect(m_ui->expandAllButton, &QToolButton::clicked, m_ui->treeWidget, &QTreeWidget::expandAll);
    connect(m_ui->collapseAllButton, &QToolButton::clicked, m_ui->treeWidget, &QTreeWidget::collapseAll);
}

ProposalDialog::~ProposalDialog()
{
    m_updateTimer.stop();
    m_statsTimer.stop();
    // A run under way holds the model's versions; it ends before the panel.
    m_statsRun.disconnect(this);
    // Blocks until the worker is done. The watcher is disconnected before that, so the end of this
    // run cannot reach StatsFinished and start another one on a panel that is going away.
    m_statsRun.waitForFinished();
    // The child widgets go after this part of the panel: none of their
    // signals may reach it then, nor the document's.
    DisconnectDocument(m_document);
    m_ui->treeWidget->disconnect(this);
    m_ui->proposalsComboBox->disconnect(this);
    m_classNodes.clear();
    m_transform.reset();
    m_database.reset();
}

// ---- Panel -----------------------------------------------------------------

void ProposalDialog::DocumentActivated(ZylDocument* document)
{
    if (document == m_document)
        return;
    if (m_document)
        DisconnectDocument(m_document);
    m_document = document;
    if (m_document) {
        // A document that goes away is forgotten with its connections.
        m_documentGone = connect(m_document, &QObject::destroyed, this, [this](QObject* gone) {
            // destroyed is emitted from the QObject destructor, when the ZylDocument part no
            // longer exists. Only the address is compared here, and DisconnectDocument is given
            // null; it works from the stored connections and needs no document.
            if (gone != m_document)
                return;
            m_document = nullptr;
            m_updateTimer.stop();
            DisconnectDocument(nullptr);
            SetNoDocumentState();
        });
    }
    Refresh();
}

// Rebuilds the panel for m_document. It runs when another document becomes active and again at
// each BranchChanged of the connected city, so its steps must bear being repeated for the same
// document.
void ProposalDialog::Refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, the early return and an exception included; override
    // cursors are stacked, so one left over would keep the wait cursor on the whole application.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_updateTimer.stop();
    // What a run under way finds is for the model as it was; the timer
    // below asks for the next.
    m_statsStarted = m_statsShown = ++m_statsWanted;
    // Otherwise a change of the length unit before the next run would write the former model's
    // numbers into the new tree, because ShowInLengthUnit shows whatever is kept here.
    m_shownStats.reset();
    if (!m_document || !m_document->City()) {
        SetNoDocumentState();
        return;
    }
    // The database is set before the steps that follow: SetupClassNames reads its schema, and
    // Versions, which fills the combo box, asks it for the versions.
    m_database = m_document->City()->Db();
    SetupClassNames();
    RebuildTransform();
    m_updateTimer.start();
    ConnectDocument();
    if (m_database) {
        City city(m_database);
        if (city.read())
            m_ui->displayModeButton->setChecked(city.getSketch2DMode());
    }
    InitializeProposalComboBox();
    m_ui->proposalsComboBox->setEnabled(true);
    m_ui->addProposalButton->setEnabled(true);
    m_ui->mergeProposalsButton->setEnabled(true);
    m_ui->displayModeButton->setEnabled(true);
    // Needs the filled combo box, because IsMaster goes by its current text.
    m_ui->filterButton->setEnabled(!IsMaster() && !SelectionEmpty());
    // Comes last because it may disable version controls that were enabled above.
    ShowWhetherVersionsCanChange();
}

void ProposalDialog::ShowWhetherVersionsCanChange()
{
    QString why;
    // The first reason that applies is the one shown. Without a database there is none, and the
    // form's own tips return.
    if (m_database && !m_database->VersionsProblem().empty())
        why = tr("The versions of this model are refused: %1.")
                  .arg(QString::fromStdWString(m_database->VersionsProblem()), 0, QLatin1Char(' '));
    else if (m_database && m_database->ReadOnly())
        why = tr("The model is opened read-only: %1.")
                  .arg(QString::fromStdWString(m_database->ReadOnlyReason()), 0, QLatin1Char(' '));
    else if (m_database && !Versions())
        why = tr("The model keeps no versions: its git folder could not be opened.");
    // This loop only disables. Enabling is left to Refresh and InitializeProposalComboBox, which
    // know whether the current version is "master"; with an empty reason the controls keep the
    // state they have.
    for (const auto& [control, tip] : m_versionTips) {
        control->setToolTip(why.isEmpty() ? tip : why);
        if (!why.isEmpty())
            control->setEnabled(false);
    }
}

void ProposalDialog::SetNoDocumentState()
{
    m_database.reset();
    m_ui->removeProposalButton->setEnabled(false);
    m_ui->proposalsComboBox->setEnabled(false);
    m_ui->addProposalButton->setEnabled(false);
    // The text of an empty combo box is empty, which IsMaster counts as "master", so the commands
    // for a proposal's features stay off.
    m_ui->proposalsComboBox->clear();
    m_ui->selectAllButton->setEnabled(false);
    m_ui->filterButton->setEnabled(false);
    m_ui->addToTreeBox->setEnabled(false);
    m_ui->mergeProposalsButton->setEnabled(false);
    m_ui->displayModeButton->setEnabled(false);
}

// The slots of m_connections have fixed meanings: 0 leads from the tree to the document's
// selection, 1 from that selection to the tree, 2 to 4 from the document and its city to the
// statistics and to Refresh. Slots 0 and 1 are also cut and renewed elsewhere by index, so their
// numbers must not change.
void ProposalDialog::ConnectDocument()
{
    // Each connection exists once while its document is the panel's.
    if (!m_connections[0])
        m_connections[0] =
            connect(m_ui->treeWidget, &QTreeWidget::itemSelectionChanged, this, &ProposalDialog::UpdateSelection);
    if (!m_connections[1])
        m_connections[1] =
            connect(m_document, &ZylDocument::SelectionChanged, this, &ProposalDialog::OnSelectionChanged);
    if (!m_connections[2])
        m_connections[2] = connect(m_document, &ZylDocument::Modified, this, &ProposalDialog::OnDocumentModified);
    ModelCity* city = m_document->City().get();
    if (!m_connections[3])
        m_connections[3] = connect(city, &ModelCity::BranchChanged, this, &ProposalDialog::Refresh);
    if (!m_connections[4])
        m_connections[4] = connect(city, &ModelCity::DataSourceChanged, this, &ProposalDialog::OnDocumentModified);
}

// Goes by the stored connection handles and ignores its argument, so it also serves when the
// document is already destroyed. Clearing each slot is what lets ConnectDocument connect the next
// document.
void ProposalDialog::DisconnectDocument(ZylDocument*)
{
    if (m_documentGone)
        disconnect(m_documentGone);
    m_documentGone = QMetaObject::Connection();
    for (QMetaObject::Connection& connection : m_connections) {
        if (connection)
            disconnect(connection);
        connection = QMetaObject::Connection();
    }
}

// Called before the code changes the document's selection itself, which would otherwise call
// OnSelectionChanged in the midst of the work. The callers resume afterwards and call
// OnSelectionChanged once, so the tree and the filter button catch up.
void ProposalDialog::SuspendSelectionFollowing()
{
    if (m_connections[1])
        disconnect(m_connections[1]);
    m_connections[1] = QMetaObject::Connection();
}

void ProposalDialog::ResumeSelectionFollowing()
{
    // Both checks matter after a context menu, whose event loop lets other events in: the document
    // may have gone in the meantime, or a Refresh may already have filled slot 1. A second
    // connection would call the slot twice for one change.
    if (m_document && !m_connections[1])
        m_connections[1] =
            connect(m_document, &ZylDocument::SelectionChanged, this, &ProposalDialog::OnSelectionChanged);
}

// Null without a database or when the database keeps no versions; callers check before use.
std::shared_ptr<DbVersions> ProposalDialog::Versions() const
{
    return m_database ? m_database->Versions() : nullptr;
}

// Makes the transform from the database's reference system to that of the tiles, or leaves it null
// without a city. RunSelection lends it to a FeatureSelector. Statistics runs make their own, so
// replacing this one does not disturb a run under way.
void ProposalDialog::RebuildTransform()
{
    m_transform.reset();
    if (!m_document || !m_document->City())
        return;
    CRSHelper crs(m_document->City(), nullptr);
    m_transform = SRSTransform::Create(crs.DatabaseCRS(), crs.TileCRS());
}

void ProposalDialog::InitializeProposalComboBox()
{
    const std::shared_ptr<DbVersions> versions = Versions();
    std::vector<std::wstring> names;
    std::wstring current;
    if (versions) {
        versions->ListVersions(names, current);
        // A repository without any version gets its first one from this commit, and the list is
        // read again. If it is still empty, the combo box stays empty and the panel behaves as on
        // "master".
        if (names.empty()) {
            versions->CommitChanges(false, L"Initial commit.");
            names.clear();
            current.clear();
            versions->ListVersions(names, current);
        }
    }
    QComboBox* combo = m_ui->proposalsComboBox;
    combo->clear();
    for (const std::wstring& name : names)
        combo->addItem(QString::fromStdWString(name), QVariant());
    // Case counts, so "Park" and "park" are two proposals. A current version that is not in the
    // list falls back to the first entry.
    const int found = combo->findText(QString::fromStdWString(current), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(found >= 0 ? found : 0);
    const bool master = IsMaster();
    // The proposal commands depend on the entry just chosen: on "master" nothing can be removed,
    // selected or added to the tree.
    m_ui->removeProposalButton->setEnabled(!master && combo->count() > 1);
    m_ui->selectAllButton->setEnabled(!master);
    m_ui->addToTreeBox->setEnabled(!master);
}

// Asks the versions and not the combo box. In OnChangeProposal the box already shows the proposal
// picked, while this still gives the one being left.
QString ProposalDialog::CurrentVersion() const
{
    const std::shared_ptr<DbVersions> versions = Versions();
    if (!versions)
        return QString();
    std::vector<std::wstring> names;
    std::wstring current;
    versions->ListVersions(names, current);
    return QString::fromStdWString(current);
}

// Puts the panel back in step with the versions after a switch that failed, when the combo box may
// show a proposal the model is not on. The model explorer is told the same name.
void ProposalDialog::ShowCurrentVersion()
{
    InitializeProposalComboBox();
    const QString current = m_ui->proposalsComboBox->currentText();
    m_ui->filterButton->setEnabled(!IsMaster() && !SelectionEmpty());
    if (const auto explorer = ModelExplorerModel::Of(m_document))
        explorer->proposalHasChanged(current);
}

void ProposalDialog::RemoveProposalItems(const QString& name)
{
    // The model explorer drops its subsets of the proposal.
    if (const auto explorer = ModelExplorerModel::Of(m_document))
        explorer->removeProposalItems(name);
}

void ProposalDialog::Warn(const QString& text)
{
    zyl::DialogRunner::Warning(this, ZylApplication::Instance()->GetName(), text, QMessageBox::Ok);
}

bool ProposalDialog::IsMaster() const
{
    // A model without versions (none made, or refused) has no proposal
    // whose features could be selected either.
    const QString current = m_ui->proposalsComboBox->currentText();
    return current == kMasterName || current.isEmpty();
}

bool ProposalDialog::SelectionEmpty() const
{
    if (!m_document)
        return true;
    const std::shared_ptr<SelectionSet> selection = m_document->GetSelectionSet();
    return !selection || selection->queryIsEmpty(-1);
}

void ProposalDialog::UpdateContent()
{
    m_updateTimer.stop();
    if (m_document)
        ComputeStats();
}

// Emits the names of the style catalogs in the statistics, each once and in the order of first
// appearance. Without any, no signal is sent.
void ProposalDialog::RefreshCatalogs(DiffStat* stat)
{
    if (!stat || stat->StyleCatalogs().empty())
        return;
    QStringList catalogs;
    for (const std::wstring& name : stat->StyleCatalogs()) {
        const QString text = QString::fromStdWString(name);
        if (!catalogs.contains(text))
            catalogs.append(text);
    }
    emit StyleCatalogsChanged(catalogs);
}

// Has the tiles made again for what a switch or merge changed: one common box, entered for each
// changed class. Any change to the layer class gives up the regions and passes null instead.
void ProposalDialog::RefreshAffectedArea(DiffStat* stat)
{
    if (!stat || !m_document || !m_document->City() || !m_database)
        return;
    const double* extent = stat->GetExtent();
    // The extent holds two corners as x, y, x, y: {10, 20, 30, 50} gives the box from (10, 20) to
    // (30, 50).
    const BBox<2, double> box(Vec<2, double>(extent[0], extent[1]), Vec<2, double>(extent[2], extent[3]));
    ModelCity::RegionMap regions;
    bool whole = false;
    for (const std::wstring& name : stat->Classes()) {
        const int classId = m_database->GetClassID(name);
        // A name the current schema does not know has a negative id and gets no region.
        if (classId >= 0)
            regions[static_cast<short>(classId)] = box;
        if (name == Layer::ClassName()) {
            whole = true;
            break;
        }
    }
    // The markup class gets the box as well, whether or not it is among the changed classes.
    regions[static_cast<short>(m_database->GetClassID(Markup::ClassName()))] = box;
    m_document->City()->Generate(whole ? nullptr : &regions, false, false);
}

// Announces each data source of the version the model is on at the moment of the call. Commands
// that switch call it before with DataSourceRemoved and after with DataSourceAdded; the calls must
// stay on either side of the switch, as each reads its ids from the database.
void ProposalDialog::UpdateDsExplorer(api::CoreCityModel::DataSourceChangeType type)
{
    if (!m_document || !m_document->City() || !m_database)
        return;
    std::vector<int64_t> ids;
    {
        DataSource source(m_database);
        source.querySequential(nullptr, nullptr, true);
        while (source.readNext())
            ids.push_back(source.getID());
        source.endQuery();
    }
    // The ids were gathered first, so the receivers of these signals run after the query has ended
    // and may use the database themselves.
    const std::shared_ptr<ModelCity> city = m_document->City();
    for (int64_t id : ids)
        city->signalDataSourceChange(id, type);
}

void ProposalDialog::OnToggleDisplayMode()
{
    if (!m_document || !m_document->City() || !m_database)
        return;
    // The button has already flipped when clicked arrives, so its state is the mode that is
    // wanted, not the one stored.
    const bool twoD = m_ui->displayModeButton->isChecked();
    // One edit of the model item: Edit > Undo takes the display back. The
    // sketches' tiles are made again in their classes' regions.
    const std::shared_ptr<Database> db = m_database;
    // Runs inside FeatureEditCommand::Run; a model item that cannot be read or written is reported
    // by an exception. The lambda captures by reference, which holds only as long as this call of
    // OnToggleDisplayMode.
    const auto change = [&](FeatureEditCommand::Rows& rows) {
        City city(db);
        if (!city.read())
            throw wexception(L"the model item cannot be read");
        rows.Touch(static_cast<short>(db->GetClassID(City::ClassName())), city.getID());
        city.setValue(City::_Sketch(), twoD ? City::Sketch2D() : City::Sketch3D());
        if (!city.write())
            throw wexception(L"the model item cannot be written");
        ModelCity::RegionMap regions;
        BBox<2, double> total;
        Markup markup(db);
        markup.querySequential(nullptr, nullptr, true);
        while (markup.readNext()) {
            const int classId = db->GetClassID(markup.getAssetType());
            const BBox<2, double> extent = markup.getExtentOfGeometry();
            auto found = regions.find(static_cast<short>(classId));
            // Each class that has a sketch gets an entry, even if the extents of its sketches are
            // all empty; boxes that are not empty are joined. Sketches at (0, 0)-(2, 2) and (5,
            // 5)-(6, 6) of one class give (0, 0)-(6, 6).
            if (found == regions.end())
                found = regions.emplace(static_cast<short>(classId), BBox<2, double>()).first;
            if (!extent.isEmpty()) {
                found->second.grow(extent);
                total.grow(extent);
            }
        }
        markup.endQuery();
        regions[static_cast<short>(db->GetClassID(Markup::ClassName()))] = total;
        rows.Regenerate(regions);
        return true;
    };
    FeatureEditCommand::Run(m_document->City(), m_document,
                            twoD ? tr("Show Sketches in 2D") : tr("Show Sketches in 3D"), change);
    // Reads the stored mode back, so that the button shows what the model holds and not merely
    // what was clicked. It passes true because button and model usually agree by now, and the
    // layer's visibility still has to be set.
    ShowSketchMode(true);
}

// Brings the button and the markup layer in line with the mode stored in the model item. With
// always false it acts only if the button shows another mode, as after Undo or Redo; other edits
// then leave the layer's visibility alone.
void ProposalDialog::ShowSketchMode(bool always)
{
    if (!m_document || !m_database)
        return;
    City city(m_database);
    if (!city.read())
        return;
    const bool twoD = city.getSketch2DMode();
    if (!always && twoD == m_ui->displayModeButton->isChecked())
        return;
    // setChecked does not emit clicked, so this starts no new edit through OnToggleDisplayMode.
    m_ui->displayModeButton->setChecked(twoD);
    const int64_t layer = Layer::GetMarkupLayerID(m_database);
    if (layer == InvalidLayerID())
        return;
    // Only the document's first view is adjusted. Without a view, or without its graphics context,
    // the button alone is updated.
    ZylView* view = m_document->ViewCount() > 0 ? m_document->ViewAt(0) : nullptr;
    IView* iview = view ? dynamic_cast<IView*>(view) : nullptr;
    GraphicsContext* gc = iview ? iview->GetGC() : nullptr;
    if (!gc)
        return;
    // In 2D the markup layer is shown. In 3D it is hidden, except while a sketching tool is
    // active, which would otherwise lose sight of what it edits.
    if (twoD) {
        gc->setLayerVisible(layer, true);
        return;
    }
    ToolManager* tools = iview->GetToolManager();
    if (!IsSketchingTool(tools ? tools->CurrentTool() : nullptr))
        gc->setLayerVisible(layer, false);
}

void ProposalDialog::OnContextMenuRequested(const QPoint& pos)
{
    if (!m_document)
        return;
    // From here to the end the selection is not followed; the one call of OnSelectionChanged at
    // the end makes up for it, whether or not a menu was opened.
    SuspendSelectionFollowing();
    QTreeWidgetItem* item = m_ui->treeWidget->itemAt(pos);
    // The row is known by its translated text together with having a parent, so the menu opens on
    // a Details row and nowhere else.
    if (item && item->text(0) == ProposalTr(kFixedRowTexts[FixedDetails]) && item->parent()) {
        QMenu menu;
        QAction* selectAll = menu.addAction(ProposalTr("Select All"));
        QAction* filter = menu.addAction(ProposalTr("Filter Selection by Proposal"));
        // "master" is what proposals are compared with and has no features of its own to select;
        // filtering also needs a selection to filter.
        if (IsMaster()) {
            selectAll->setEnabled(false);
            filter->setEnabled(false);
        } else {
            selectAll->setEnabled(true);
            filter->setEnabled(!SelectionEmpty());
        }
        // exec returns null when the menu is dismissed. Events are handled while it is open, so
        // the database is checked again before use.
        QAction* chosen = menu.exec(m_ui->treeWidget->viewport()->mapToGlobal(pos));
        if (chosen && m_database) {
            // The parent is a class item, in which SetupClassNames stored the schema's class name.
            // The visible text may be a display name and would not do for GetClassID.
            const QString className = item->parent()->data(0, Qt::UserRole).toString();
            const int classId = m_database->GetClassID(className.toStdWString());
            if (classId >= 0)
                RunSelection(chosen == selectAll, static_cast<short>(classId));
        }
    }
    ResumeSelectionFollowing();
    OnSelectionChanged();
}

// ---- Commands --------------------------------------------------------------

void ProposalDialog::OnAddProposal()
{
    const std::shared_ptr<DbVersions> versions = Versions();
    if (!m_document || !versions)
        return;
    try {
        NewProposalDialog dialog(this);
        vexa::DbPool::CloseAllFreeConnections();
        std::vector<std::wstring> names;
        std::wstring current;
        versions->ListVersions(names, current);
        // The same dialog is shown again after a name that is taken or that CreateVersion refuses,
        // so what was typed is still there. Every other outcome returns.
        for (;;) {
            if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted)
                return;
            const QString name = dialog.name();
            const std::wstring wname = name.toStdWString();
            if (std::find(names.begin(), names.end(), wname) != names.end()) {
                dialog.hide();
                zyl::DialogRunner::Warning(
                    this, ZylApplication::Instance()->GetName(),
                    TrMessage("Proposal \"%1\" already exists.<br>Please enter unique proposal name.").arg(name),
                    QMessageBox::Ok);
                continue;
            }
            // Pending edits are committed to the proposal being left before the new one is made
            // from it. If that fails nothing is created, and the edits stay pending.
            if (!versions->CommitChanges(false, (L"Commit before creating proposal " + wname).c_str())) {
                Warn(TrMessage("The pending changes could not be saved; proposal \"%1\" was not created.").arg(name));
                return;
            }
            if (!versions->CreateVersion(wname.c_str())) {
                zyl::DialogRunner::Warning(this, ZylApplication::Instance()->GetName(),
                                           TrMessage("Failed to create proposal \"%1\"").arg(name), QMessageBox::Ok);
                continue;
            }
            DiffStat stat;
            // The version exists at this point even though the model did not move to it.
            // ShowCurrentVersion reads the list again, so the new name can be picked later.
            if (!versions->SwitchVersion(wname.c_str(), &stat)) {
                Warn(TrMessage("Proposal \"%1\" was created, but the model could not be switched to it.").arg(name));
                ShowCurrentVersion();
                return;
            }
            QComboBox* combo = m_ui->proposalsComboBox;
            combo->addItem(name, QVariant());
            combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
            m_ui->removeProposalButton->setEnabled(combo->count() > 1);
            emit ProposalChanged(name);
            RefreshCatalogs(&stat);
            ComputeStats();
            RefreshAffectedArea(&stat);
            if (const auto explorer = ModelExplorerModel::Of(m_document))
                explorer->proposalHasChanged(name);
            m_ui->selectAllButton->setEnabled(true);
            m_ui->addToTreeBox->setEnabled(true);
            m_ui->filterButton->setEnabled(!SelectionEmpty());
            return;
        }
    } catch (const std::exception& e) {
        // The exception ends here, since Qt does not support one leaving a slot into its signal
        // and event code.
        ZYL_LOG_WARN(L"Adding a proposal failed: " << ExceptionMessage(e));
    }
}

void ProposalDialog::OnRemoveProposal()
{
    const std::shared_ptr<DbVersions> versions = Versions();
    if (!m_document || !versions)
        return;
    const QString name = m_ui->proposalsComboBox->currentText();
    if (name == kMasterName)
        return;
    const int answer = zyl::DialogRunner::Question(
        this, ZylApplication::Instance()->GetName(),
        TrMessage("All changes to the \"%1\" proposal will be lost. Do you really want to proceed?").arg(name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    try {
        const std::wstring wname = name.toStdWString();
        // Must run while the model is still on the proposal, because it reads that proposal's data
        // sources.
        UpdateDsExplorer(api::CoreCityModel::DataSourceRemoved);
        DiffStat stat;
        const bool committed = versions->CommitChanges(false, (L"Commit before deleting proposal " + wname).c_str());
        // A branch is deleted only once the model is on "master".
        const bool switched = committed && versions->SwitchVersion(kMasterProposal, &stat);
        const bool deleted = switched && versions->DeleteVersion(wname.c_str());
        // Also runs when a step above failed: the sources were announced as removed, and those of
        // the version the model is now on have to come back.
        UpdateDsExplorer(api::CoreCityModel::DataSourceAdded);
        RebuildTransform();
        RefreshCatalogs(&stat);
        RefreshAffectedArea(&stat);
        // The panel returns to the version the model is on. Nothing was deleted, as deleting
        // depends on the switch.
        if (!switched) {
            Warn(
                TrMessage("Proposal \"%1\" was not removed: the model could not be switched to \"master\".").arg(name));
            ShowCurrentVersion();
            ComputeStats();
            return;
        }
        QComboBox* combo = m_ui->proposalsComboBox;
        // From here on the model is on "master" even if the deletion failed. The entry and the
        // explorer's subsets go only with the branch itself; a proposal that could not be deleted
        // stays in the list, and the warning at the end says so.
        if (deleted) {
            const int index = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                combo->removeItem(index);
        }
        combo->setCurrentIndex(combo->findText(kMasterName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_ui->removeProposalButton->setEnabled(false);
        emit ProposalChanged(kMasterName);
        ComputeStats();
        if (deleted)
            RemoveProposalItems(name);
        m_ui->selectAllButton->setEnabled(false);
        m_ui->filterButton->setEnabled(false);
        m_ui->addToTreeBox->setEnabled(false);
        if (!deleted)
            Warn(TrMessage("The model is on \"master\", but proposal \"%1\" could not be deleted.").arg(name));
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Removing a proposal failed: " << ExceptionMessage(e));
    }
}

void ProposalDialog::OnChangeProposal(const QString& name)
{
    const std::shared_ptr<DbVersions> versions = Versions();
    if (!m_document || !versions)
        return;
    try {
        const bool master = name == kMasterName;
        // Read before the switch, like the buttons set from it below. Should the switch fail,
        // ShowCurrentVersion sets them again for the version the model stayed on.
        const bool empty = SelectionEmpty();
        m_ui->removeProposalButton->setEnabled(!master);
        m_ui->selectAllButton->setEnabled(!master);
        m_ui->addToTreeBox->setEnabled(!master);
        m_ui->filterButton->setEnabled(!master && !empty);
        const std::wstring wname = name.toStdWString();
        UpdateDsExplorer(api::CoreCityModel::DataSourceRemoved);
        DiffStat stat;
        // The edits of the proposal being left stay in it, under a message
        // that says so.
        const std::wstring left = CurrentVersion().toStdWString();
        // Leaving "park" for "bridge" commits under: Edits of proposal "park", committed before
        // changing to proposal "bridge". The switch is tried only if this commit succeeded, so no
        // pending edit is carried into the other proposal.
        const bool committed = versions->CommitChanges(
            false,
            (L"Edits of proposal \"" + left + L"\", committed before changing to proposal \"" + wname + L"\"").c_str());
        const bool switched = committed && versions->SwitchVersion(wname.c_str(), &stat);
        UpdateDsExplorer(api::CoreCityModel::DataSourceAdded);
        RebuildTransform();
        // The message tells the two failures apart: edits that could not be saved, or a switch
        // that failed after they were. In both cases the combo box goes back to the version the
        // model is on.
        if (!switched) {
            Warn(committed ? TrMessage("Failed to switch to proposal \"%1\".").arg(name)
                           : TrMessage("The pending changes could not be saved; the model stays on its proposal."));
            ShowCurrentVersion();
            ComputeStats();
            return;
        }
        RefreshCatalogs(&stat);
        ComputeStats();
        RefreshAffectedArea(&stat);
        if (const auto explorer = ModelExplorerModel::Of(m_document))
            explorer->proposalHasChanged(name);
        emit ProposalChanged(name);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Changing the proposal failed: " << ExceptionMessage(e));
    }
}

void ProposalDialog::OnMergeProposals()
{
    const std::shared_ptr<DbVersions> versions = Versions();
    if (!m_document || !versions)
        return;
    try {
        MergeProposalsDialog dialog(versions.get(), this);
        if (zyl::DialogRunner::Exec(dialog) != QDialog::Accepted || dialog.name().isEmpty())
            return;
        const QString name = dialog.name();
        UpdateDsExplorer(api::CoreCityModel::DataSourceRemoved);
        DiffStat stat;
        const int result = versions->MergeVersions(name.toStdWString().c_str(), &stat, false);
        // The sources, the statistics and the affected area are brought up to date before the
        // result is looked at, so that happens after a failed merge too.
        UpdateDsExplorer(api::CoreCityModel::DataSourceAdded);
        RefreshCatalogs(&stat);
        ComputeStats();
        RefreshAffectedArea(&stat);
        if (result != 0) {
            Warn(TrMessage("Failed to merge proposal \"%1\" into the current one.").arg(name));
            return;
        }
        // Only a merge that succeeded makes the explorer drop its subsets of the merged proposal.
        RemoveProposalItems(name);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Merging proposals failed: " << ExceptionMessage(e));
    }
}

// ---- Tree ------------------------------------------------------------------

void ProposalDialog::SetupClassNames()
{
    // The map points to items of the tree that the calls below delete, so it is emptied first.
    m_classNodes.clear();
    for (int type : kSetupOrder)
        SetupClassNames(type);
}

void ProposalDialog::SetupClassNames(int type)
{
    QTreeWidgetItem* typeItem = GetClassTypeNode(type);
    if (!typeItem)
        return;
    // The tree shows the current model's classes only: what an earlier
    // model (or an earlier schema of this one) put here goes.
    for (auto it = m_classNodes.begin(); it != m_classNodes.end();) {
        QTreeWidgetItem* node = it->second;
        // Entries of this type leave the map before qDeleteAll frees their items; otherwise
        // GetClassNode could return a pointer to a deleted item.
        if (node == typeItem || node->parent() == typeItem)
            it = m_classNodes.erase(it);
        else
            ++it;
    }
    qDeleteAll(typeItem->takeChildren());
    // With a single class the type item itself carried the class name, which must not outlast that
    // class.
    typeItem->setData(0, Qt::UserRole, QVariant());
    if (!m_database)
        return;
    const vexa::DatabaseDef& schema = m_database->Schema();
    if (schema.Count() == 0)
        return;
    // The count decides the shape of the tree. One class of the type puts the five fixed rows
    // directly under the type item. With two, each gets a child item of its own, with the five
    // rows below it.
    int tables = 0;
    for (int i = 0; i < schema.Count(); ++i)
        if (schema[i].Tag() == type)
            ++tables;
    for (int i = 0; i < schema.Count(); ++i) {
        const vexa::TableDef& table = schema[i];
        if (table.Tag() != type)
            continue;
        const QString name = QString::fromWCharArray(table.Name());
        QTreeWidgetItem* classItem = typeItem;
        if (tables >= 2) {
            classItem = new QTreeWidgetItem(typeItem);
            classItem->setText(0, QString::fromStdWString(m_database->GetSchemaInfo().displayName(table.Name())));
        }
        // Keyed by the schema's class name, under which the statistics report, and not by the
        // display name shown in the tree.
        m_classNodes[table.Name()] = classItem;
        classItem->setData(0, Qt::UserRole, name);
        if (classItem->childCount() == 0) {
            for (int row = 0; row < FixedRowCount; ++row) {
                auto* fixed = new QTreeWidgetItem(classItem);
                fixed->setText(0, ProposalTr(kFixedRowTexts[row]));
                fixed->setHidden(RowHidden(type, row));
            }
        }
    }
}

// Goes from the type to its place in kTypesInFormOrder, and from there to the item with the form's
// translated text for that place. The array must therefore follow the form's order. Null for a
// type that the form has no item for.
QTreeWidgetItem* ProposalDialog::GetClassTypeNode(int type) const
{
    for (int i = 0; i < Ui_ProposalDialog::TypeItemCount; ++i) {
        if (kTypesInFormOrder[i] != type)
            continue;
        const QString text = ProposalTr(Ui_ProposalDialog::TypeText(i));
        for (int j = 0; j < m_ui->treeWidget->topLevelItemCount(); ++j)
            if (m_ui->treeWidget->topLevelItem(j)->text(0) == text)
                return m_ui->treeWidget->topLevelItem(j);
    }
    return nullptr;
}

QTreeWidgetItem* ProposalDialog::GetClassNode(const wchar_t* className) const
{
    // Uses find, as operator[] would add an empty entry for an unknown class, and loops over
    // m_classNodes use the pointers without a check.
    const auto found = m_classNodes.find(className);
    return found == m_classNodes.end() ? nullptr : found->second;
}

QTreeWidgetItem* ProposalDialog::FindFeature(const wchar_t* className, int64_t id)
{
    QTreeWidgetItem* classItem = GetClassNode(className);
    // FixedDetails is 4, so at least five children are needed for child(4) to exist.
    if (!classItem || classItem->childCount() <= FixedDetails)
        return nullptr;
    QTreeWidgetItem* details = classItem->child(FixedDetails);
    // Features are found by the decimal text of their id, one after the other. Null is normal: the
    // statistics may not be shown yet, the feature may be unchanged, or its class may have too
    // many records to list.
    const QString text = QString::number(id);
    for (int i = 0; i < details->childCount(); ++i)
        if (details->child(i)->text(0) == text)
            return details->child(i);
    return nullptr;
}

// Empties the Details row and returns it for refilling. takeChildren detaches the old rows before
// they are deleted. Null for a missing class item or one without all its rows.
QTreeWidgetItem* ProposalDialog::ReplaceDetailsNode(QTreeWidgetItem* classItem)
{
    if (!classItem || classItem->childCount() <= FixedDetails)
        return nullptr;
    QTreeWidgetItem* details = classItem->child(FixedDetails);
    qDeleteAll(details->takeChildren());
    return details;
}

namespace {

using ValueRow = std::pair<const char*, QString>;

// Fills the detail rows of one feature list.
template <class MakeRows>
void FillDetails(const StatComputer::FeatureList& list,
                 const std::function<QTreeWidgetItem*(const std::wstring&)>& details, MakeRows makeRows)
{
    for (const auto& [className, records] : list) {
        QTreeWidgetItem* node = details(className);
        // A class the tree does not have, such as one that the current schema lacks, is passed
        // over.
        if (!node)
            continue;
        // 149,999 records are still listed; 150,000 give one disabled row with a text in place of
        // the list.
        if (records.size() >= kMaxDetailItems) {
            node->setDisabled(true);
            node->setText(1, ProposalTr("Too many items"));
            continue;
        }
        // Takes back the disabled state an earlier run may have left, since ResetStats empties the
        // row but does not enable it.
        node->setDisabled(false);
        node->setText(1, QString());
        // The rows are built outside the tree and added in one call, so the tree updates itself
        // once for the list and not for each feature.
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<int>(records.size()));
        for (const FeatureStat& record : records) {
            auto* feature = new QTreeWidgetItem();
            feature->setText(0, QString::number(record.id));
            for (const ValueRow& row : makeRows(record)) {
                auto* value = new QTreeWidgetItem(feature);
                value->setText(0, ProposalTr(row.first));
                value->setText(1, row.second);
            }
            items.append(feature);
        }
        node->addChildren(items);
    }
}

} // namespace

// What FeatureStat::measure means depends on the list: the floor space for buildings, the length
// for roads, railways and pipelines. That is why each kind has its own method to name and format
// the values.
void ProposalDialog::UpdateBuildingStats(StatComputer* stats)
{
    FillDetails(
        stats->buildingFeatures(),
        [this](const std::wstring& c) { return ReplaceDetailsNode(GetClassNode(c.c_str())); },
        [](const FeatureStat& r) {
            return std::vector<ValueRow>{
                {QT_TRANSLATE_NOOP("ProposalDialog", "Plan Area"), FormatArea(r.area)},
                {QT_TRANSLATE_NOOP("ProposalDialog", "Floor Space (est.)"), FormatArea(r.measure)}};
        });
}

void ProposalDialog::UpdateRoadStats(StatComputer* stats)
{
    FillDetails(
        stats->roadFeatures(), [this](const std::wstring& c) { return ReplaceDetailsNode(GetClassNode(c.c_str())); },
        [](const FeatureStat& r) {
            return std::vector<ValueRow>{{QT_TRANSLATE_NOOP("ProposalDialog", "Length"), FormatLength(r.measure)},
                                         {QT_TRANSLATE_NOOP("ProposalDialog", "Area (est.)"), FormatArea(r.area)}};
        });
}

void ProposalDialog::UpdateRailwayStats(StatComputer* stats)
{
    FillDetails(
        stats->railwayFeatures(), [this](const std::wstring& c) { return ReplaceDetailsNode(GetClassNode(c.c_str())); },
        [](const FeatureStat& r) {
            return std::vector<ValueRow>{{QT_TRANSLATE_NOOP("ProposalDialog", "Length"), FormatLength(r.measure)}};
        });
}

void ProposalDialog::UpdatePipelineStats(StatComputer* stats)
{
    FillDetails(
        stats->pipelineFeatures(),
        [this](const std::wstring& c) { return ReplaceDetailsNode(GetClassNode(c.c_str())); },
        [](const FeatureStat& r) {
            return std::vector<ValueRow>{{QT_TRANSLATE_NOOP("ProposalDialog", "Length"), FormatLength(r.measure)}};
        });
}

// Writes the totals into the fixed rows and expands the classes with changes. Classes without a
// record keep the zeros and the collapsed state from ResetStats, which has to run first.
void ProposalDialog::UpdateGeneralStats(StatComputer* stats)
{
    for (const auto& [className, record] : stats->classStats()) {
        QTreeWidgetItem* classItem = GetClassNode(className.c_str());
        if (!classItem || classItem->childCount() < FixedRowCount)
            continue;
        classItem->child(FixedAdded)->setText(1, QString::number(record.added));
        classItem->child(FixedRemoved)->setText(1, QString::number(record.removed));
        classItem->child(FixedAddedLength)->setText(1, FormatLength(record.addedLength));
        classItem->child(FixedAddedArea)->setText(1, FormatArea(record.addedArea));
        classItem->setExpanded(record.added > 0 || record.removed > 0 || record.addedLength != 0 ||
                               record.addedArea != 0);
    }
}

void ProposalDialog::UpdateSelection()
{
    if (!m_document || !m_database)
        return;
    // One selected item is followed; none or several leave the document's selection as it is.
    const QList<QTreeWidgetItem*> selected = m_ui->treeWidget->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem* item = selected.front();
    QTreeWidgetItem* parent = item->parent();
    QTreeWidgetItem* grandparent = parent ? parent->parent() : nullptr;
    if (!grandparent)
        return;
    const QString details = ProposalTr(kFixedRowTexts[FixedDetails]);
    QString className;
    QString featureText;
    // The depth of the item tells what was picked. Below a class lies Details, then the feature's
    // id such as 42, then values such as Length. Picking 42 makes Details the parent; picking
    // Length makes it the grandparent. Both give the id 42. For other items className stays empty
    // and nothing is selected.
    if (parent->text(0) == details) {
        className = grandparent->data(0, Qt::UserRole).toString();
        featureText = item->text(0);
    } else if (grandparent->text(0) == details && grandparent->parent()) {
        className = grandparent->parent()->data(0, Qt::UserRole).toString();
        featureText = parent->text(0);
    }
    if (className.isEmpty())
        return;
    const qulonglong id = featureText.toULongLong();
    const int classId = m_database->GetClassID(className.toStdWString());
    const std::shared_ptr<SelectionSet> selection = m_document->GetSelectionSet();
    if (classId < 0 || !selection)
        return;
    selection->combineFeature(api::FeatureSet::Set, static_cast<short>(classId), static_cast<int64_t>(id));
}

void ProposalDialog::OnSelectionChanged()
{
    if (!m_document || !m_database)
        return;
    const std::shared_ptr<SelectionSet> selection = m_document->GetSelectionSet();
    if (!selection)
        return;
    if (selection->queryCount(-1, 2) == 1) {
        FirstPair first;
        selection->queryClassFeatureIDs(first, -1, -1);
        // Only a lone selected feature is looked for in the tree. One that is not listed leaves
        // the tree's current item alone.
        if (first.found) {
            const std::wstring className = m_database->GetDBClassName(first.pair.first);
            if (QTreeWidgetItem* item = FindFeature(className.c_str(), first.pair.second)) {
                // Slot 0 is cut while the item is made current; otherwise the tree would call
                // UpdateSelection, which writes the same feature into the document's selection
                // again.
                if (m_connections[0])
                    disconnect(m_connections[0]);
                m_ui->treeWidget->setCurrentItem(item, 0, QItemSelectionModel::SelectCurrent);
                m_connections[0] = connect(m_ui->treeWidget, &QTreeWidget::itemSelectionChanged, this,
                                           &ProposalDialog::UpdateSelection);
            }
        }
    }
    m_ui->filterButton->setEnabled(!IsMaster() && !selection->queryIsEmpty(-1));
}

void ProposalDialog::OnSelectAllProposalFeatures()
{
    OnSelectProposalFeaturesImpl(true);
}

void ProposalDialog::OnFilterProposalFeatures()
{
    OnSelectProposalFeaturesImpl(false);
}

void ProposalDialog::OnSelectProposalFeaturesImpl(bool selectAll)
{
    if (!m_document)
        return;
    SuspendSelectionFollowing();
    // Gives no single class, whereas the context menu passes the id of the class it was opened on.
    RunSelection(selectAll, -1);
    ResumeSelectionFollowing();
    OnSelectionChanged();
}

void ProposalDialog::RunSelection(bool selectAll, short classId)
{
    const std::shared_ptr<DbVersions> versions = Versions();
    const std::shared_ptr<SelectionSet> selection = m_document ? m_document->GetSelectionSet() : nullptr;
    if (!versions || !selection)
        return;
    try {
        // The pending edits count without being committed.
        std::wstring current;
        // Without a tree of the pending edits, the selection is made from the last commit.
        if (!versions->PendingTree(current))
            current = L"HEAD";
        FeatureSelector selector(m_database, versions.get(), m_transform.get());
        // Unlike the statistics, this reads the diff on the calling thread, so the selection can
        // be applied in the next step.
        selector.ReadProposalDiff(current);
        selector.ApplySelection(*selection, selectAll, classId);
        // With the box checked, the outcome is also kept in the model explorer as one filter text
        // for each class in use. An empty selection adds nothing.
        if (!m_ui->addToTreeBox->isChecked() || selection->queryIsEmpty(-1))
            return;
        const auto explorer = ModelExplorerModel::Of(m_document);
        if (!explorer)
            return;
        ClassIds used;
        selection->getUsedClassIDs(used);
        QMap<QString, QString> filters;
        for (short id : used.ids) {
            VexaFilter* filter = selection->getFilter(id, true);
            if (!filter)
                continue;
            filters[QString::fromStdWString(m_database->GetDBClassName(id))] =
                QString::fromStdWString(filter->ToString());
            // The filter is released once its text has been taken; it must not be used after this.
            filter->Release();
        }
        explorer->addProposalItems(m_ui->proposalsComboBox->currentText(), filters);
    } catch (const std::exception& e) {
        ZYL_LOG_WARN(L"Selecting the proposal's features failed: " << ExceptionMessage(e));
    }
}

// ---- Statistics ------------------------------------------------------------

void ProposalDialog::OnDocumentModified()
{
    ComputeStats();
    // Undo and Redo may have switched the sketches' display.
    ShowSketchMode(false);
}

void ProposalDialog::ComputeStats()
{
    // Each request has a number. If request 5 comes while run 4 is under way, StartStats returns
    // at once; when run 4 ends, StatsFinished sees that 4 is not 5, drops the result and starts
    // run 5. Several requests during a run thus cost one further run.
    ++m_statsWanted;
    m_statsTimer.start();
}

bool ProposalDialog::StatisticsPending() const
{
    // Refresh sets the shown number equal to the wanted one, so until its timer fires the running
    // timer is the sole sign that statistics are still to come.
    return m_statsShown != m_statsWanted || m_updateTimer.isActive();
}

// Sets each class to zero in the current unit, empties its details and collapses it. The display
// always starts from here, so nothing of the previous numbers remains for classes the new ones do
// not mention.
void ProposalDialog::ResetStats()
{
    for (const auto& [name, classItem] : m_classNodes) {
        if (classItem->childCount() < FixedRowCount)
            continue;
        classItem->child(FixedAdded)->setText(1, QStringLiteral("0"));
        classItem->child(FixedRemoved)->setText(1, QStringLiteral("0"));
        classItem->child(FixedAddedLength)->setText(1, FormatLength(0));
        classItem->child(FixedAddedArea)->setText(1, FormatArea(0));
        ReplaceDetailsNode(classItem);
        classItem->setExpanded(false);
    }
}

void ProposalDialog::StartStats()
{
    // One run at a time: the end of the one under way starts the next.
    if (m_statsRun.isRunning() || m_statsWanted == m_statsStarted)
        return;
    m_statsStarted = m_statsWanted;
    // Kept apart from m_statsStarted, which Refresh moves ahead during a run. If run 4 is under
    // way and Refresh sets wanted and started to 5, StatsFinished still finds 4 here and drops the
    // result; StartStats then waits for the request the timer makes.
    m_statsRunning = m_statsStarted;
    const std::shared_ptr<DbVersions> versions = m_document ? Versions() : nullptr;
    // Without versions there is nothing to compute: zeros are shown at once and the request counts
    // as done, so StatisticsPending does not wait for a run that never starts.
    if (!versions) {
        ResetStats();
        m_shownStats.reset();
        m_statsShown = m_statsRunning;
        emit StatisticsShown();
        return;
    }
    // The run keeps what it reads alive, and measures through a transform
    // of its own.
    std::shared_ptr<Database> database = m_database;
    std::shared_ptr<SRSTransform> transform;
    if (m_document->City()) {
        CRSHelper crs(m_document->City(), nullptr);
        transform = SRSTransform::Create(crs.DatabaseCRS(), crs.TileCRS());
    }
    // The lambda captures shared pointers by value and not the panel, so the worker touches none
    // of its members, and a Refresh may replace the database or the transform meanwhile.
    m_statsRun.setFuture(QtConcurrent::run([database, versions, transform]() -> std::shared_ptr<StatComputer> {
        try {
            std::wstring current;
            if (!versions->PendingTree(current))
                current = L"HEAD"; // what the versions hold without the pending edits
            auto stats = std::make_shared<StatComputer>(versions.get(), transform.get());
            stats->ReadProposalDiff(current);
            return stats;
        } catch (const std::exception& e) {
            // A thread's edge: nothing may leave it.
            ZYL_LOG_WARN(L"The proposal statistics could not be computed: " << ExceptionMessage(e));
            return nullptr;
        }
    }));
}

void ProposalDialog::StatsFinished()
{
    const std::shared_ptr<StatComputer> stats = m_statsRun.result();
    if (m_statsRunning != m_statsWanted) {
        // Overtaken by a newer change: that one's run is shown.
        StartStats();
        return;
    }
    // A failed run gives a null result but still counts as shown, or StatisticsPending would stay
    // true. The tree then keeps the zeros of ResetStats.
    m_statsShown = m_statsRunning;
    m_shownStats = m_document ? stats : nullptr;
    ShowInLengthUnit();
}

// Serves both a finished run and a change of the unit: the kept statistics are in metres and are
// only formatted here, so no new run is needed. StatisticsShown is emitted even if there is
// nothing to show or showing failed.
void ProposalDialog::ShowInLengthUnit()
{
    ResetStats();
    if (m_shownStats) {
        try {
            ShowStatistics(*m_shownStats);
        } catch (const std::exception& e) {
            ZYL_LOG_WARN(L"The proposal statistics could not be shown: " << ExceptionMessage(e));
        }
    }
    emit StatisticsShown();
}

void ProposalDialog::ShowStatistics(StatComputer& stats)
{
    UpdateBuildingStats(&stats);
    UpdateRoadStats(&stats);
    UpdateRailwayStats(&stats);
    UpdatePipelineStats(&stats);
    UpdateGeneralStats(&stats);
}

// Takes metres and gives whole units of the application's length unit, so 12.6 m shows as 13. The
// pattern is translated so that a language can place number and unit its own way.
QString ProposalDialog::FormatLength(double metres)
{
    const Unit unit = ZylApplication::Instance()->GetLengthUnit();
    const double value = UnitConverter::MetersToUnit(unit, metres);
    const QString abbreviation =
        QCoreApplication::translate("zyl::UnitConverter", UnitConverter::UnitToEnglishAbbr(unit));
    return QCoreApplication::translate("zyl::ProposalDialog", "%1 %2")
        .arg(QString::number(value, 'f', 0), abbreviation);
}

QString ProposalDialog::FormatArea(double squareMetres)
{
    const Unit unit = ZylApplication::Instance()->GetLengthUnit();
    // The factor for one metre has to be applied twice for an area. In feet it is about 3.28, so
    // 100 square metres become about 10.76 times 100, shown as 1076.
    const double scale = UnitConverter::MetersToUnit(unit, 1.0);
    const double value = scale * scale * squareMetres;
    const QString abbreviation =
        QCoreApplication::translate("zyl::UnitConverter", UnitConverter::UnitToEnglishAbbr(unit));
    return QCoreApplication::translate("zyl::ProposalDialog", "%1 sq. %2")
        .arg(QString::number(value, 'f', 0), abbreviation);
}

} // namespace zyl
