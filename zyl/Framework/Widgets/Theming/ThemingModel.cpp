/*
 * Keeps a tree of themes with their buckets as child rows, in step with the Themings collection
 * that the active view's highlighting uses. The model city and the collection are held weakly, so
 * methods lock them and give up when one is gone. addTheme shows the usual path: the collection
 * takes the theme, a switched-on theme is computed on Qt's pool, its row is appended, and the
 * highlighting manager is told which class changed. setModel must have found a collection before
 * themes can be added, imported or saved.
 */
#include "Widgets/Theming/ThemingModel.h"
#include "Utils/DialogRunner.h"

#include "Model/DamagedModelFile.h"
#include "Model/ModelCity.h"
#include "Utils/Async.h"
#include "Utils/ColorConversion.h"
#include "Utils/VexaConversion.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/ProgressDialogEx.h"
#include "Widgets/Theming/ColorTableModel.h"
#include "Widgets/Theming/ThemingModelItem.h"
#include "Widgets/Theming/ThemingModelSerializerDeserializer.h"
#include "ZylApplication.h"
#include "ZylDocument.h"
#include "ZylMainWindow.h"
#include "ZylView.h"

#include "CityDatabase.h"
#include "ColorUtil.h"
#include "HighlightingManager.h"
#include "Log.h"
#include "StringConvert.h"
#include "StringUtils.h"
#include "ThemingConfig.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QtConcurrent/QtConcurrent>

#include <chrono>
#include <cmath>
#include <future>

namespace zyl {

namespace {

// Returns the collection owned by the active view's highlighting manager, or null when there is no
// application, view or manager. Callers depend on which view is active at the moment of the call.
std::shared_ptr<Themings> ActiveDocumentThemings()
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    if (!view)
        return nullptr;
    std::shared_ptr<api::HighlightingManager> manager = view->getHighlightingManager();
    if (!manager)
        return nullptr;
    // A view whose highlighting has no theme collection yet gets one.
    if (!manager->getThemings())
        manager->setThemings(std::make_shared<Themings>());
    return manager->getThemings();
}

using ReadResult = ThemingModelSerializerDeserializer::ReadResult;

// How long a read may take before the GUI thread turns to its events.
constexpr int kQuickReadMs = 50;

// Reads a theme file on Qt's pool. A read done within a moment is taken at
// once; a longer one (a file of thousands of themes) is waited for with the
// GUI thread's events processed, user input held back, behind a progress
// window titled title.
ReadResult ReadOnThePool(const std::shared_ptr<Database>& database, const std::wstring& path, uint32_t firstPriority,
                         const QString& title)
{
    // QFuture has no wait with a time limit, so a separate promise signals the end of the read. It
    // is shared with the worker, which may still be running when the short wait is over.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    QFuture<ReadResult> future = QtConcurrent::run([database, path, firstPriority, finished] {
        ReadResult result;
        // Nothing throws out of the worker.
        try {
            result = ThemingModelSerializerDeserializer::read(database, path, firstPriority);
        } catch (const std::exception& e) {
            // The result is built afresh, so nothing half read is left beside the refusal.
            result = ReadResult();
            result.outcome = ReadResult::Outcome::Refused;
            result.problem = L"it could not be read (" + A2W_SLOW(e.what()) + L")";
        }
        finished->set_value();
        return result;
    });
    if (done.wait_for(std::chrono::milliseconds(kQuickReadMs)) != std::future_status::ready)
        return Async::WatchFuture<ReadResult>(future, Async::ExcludeUserInput, true, title);
    // The promise is set just before the worker returns, so its result may not be stored yet; this
    // wait closes that gap.
    future.waitForFinished();
    return future.result();
}

// Whether the collection holds a theme (switched on or not).
bool HoldsATheme(const Themings& themings)
{
    // Returning false ends the enumeration, so one theme is enough for the answer; a null entry
    // does not count and the search goes on.
    struct First : IEnumerate<std::shared_ptr<ThemingItem>> {
        bool found = false;
        bool operator()(const std::shared_ptr<ThemingItem>& theme) override
        {
            found = bool(theme);
            return !found;
        }
    } first;
    themings.getThemes(first);
    return first.found;
}

// Why a file did not read whole, for the user.
QString Problem(const ReadResult& result)
{
    // A refused file has one reason for the whole of it, while a partly read one has a reason for
    // each skipped theme. At most three are quoted: with 5 of 40 skipped the text names 5 and 40,
    // then three reasons and an ellipsis.
    if (result.outcome == ReadResult::Outcome::Refused)
        return QString::fromStdWString(result.problem);
    QStringList reasons;
    for (size_t i = 0; i < result.skipped.size() && i < 3; ++i)
        reasons << QString::fromStdWString(result.skipped[i]);
    if (result.skipped.size() > 3)
        reasons << QStringLiteral("...");
    return ThemingModel::tr("%1 of its %2 themes could not be read (%3)")
        .arg(result.skipped.size())
        .arg(result.entries)
        .arg(reasons.join(QStringLiteral("; ")));
}

} // namespace

uint ThemingModel::ToARGB(const Color4B& c)
{
    // The channels are widened to unsigned before the shift, because an alpha of 128 or more
    // shifted by 24 would overflow a signed int. Red 1, green 2, blue 3, alpha 255 become
    // 0xFF010203, and FromARGB takes the same value apart again.
    return (uint(c.a) << 24) | (uint(c.r) << 16) | (uint(c.g) << 8) | uint(c.b);
}

Color4B ThemingModel::FromARGB(uint v)
{
    return Color4B(static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                   static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 24) & 0xFF));
}

ThemingModel::ThemingModel(const std::shared_ptr<ModelCity>& model, QObject* parent) : QStandardItemModel(parent)
{
    // The model is bound before the columns are set because setModel with null calls clear, which
    // also removes the columns.
    setModel(model);
    setColumnCount(2);
}

// The core's value cache has no clear: it drops the values of a closed
// model by itself (their database owner has expired), and a theme's
// computation loads the columns it needs afresh.
ThemingModel::~ThemingModel() = default;

// Binds the tree to a city model and loads its saved themes into the active view's collection.
// Null just empties the tree. Rows and collection are both emptied before the read, so themes of
// an earlier binding do not mix with the new ones.
void ThemingModel::setModel(const std::shared_ptr<ModelCity>& model)
{
    m_model = model;
    if (!model) {
        clear();
        return;
    }
    std::shared_ptr<Themings> themings = ActiveDocumentThemings();
    m_themings = themings;
    // A model bound again shows its themes once.
    removeRows(0, rowCount());
    if (themings)
        themings->clear();
    if (!themings)
        return;
    const QString path = ThemingModelSerializerDeserializer::filePath(*model);
    const ReadResult result = ReadOnThePool(model->Db(), path.toStdWString(), 0, tr("Loading themes..."));
    themings->addThemes(result.themes);
    // The themes saved as switched on are computed and shown again, all in
    // one task: one wait, one progress window, not one of each per theme.
    std::vector<std::shared_ptr<ThemingItem>> enabled;
    for (const auto& theme : result.themes)
        if (theme && theme->enabled())
            enabled.push_back(theme);
    // Computing comes before the rows are made, so that these are built from themes that already
    // have their results. The highlighting is refreshed once afterwards, and not at all when no
    // switched-on theme is up to date.
    const bool shown = ComputeThemes(enabled, tr("Updating themes"));
    appendThemeRows(result.themes);
    if (shown)
        RefreshHighlighting(-1);
    // A missing file is the normal state of a model without themes and needs no message.
    if (result.outcome == ReadResult::Outcome::Missing || result.whole())
        return;
    // The file is kept for the user; what was read becomes the model's file
    // at once, so that every view of the model reads the same themes.
    const QString outcome = result.themes.empty()
                                ? tr("The model starts without themes.")
                                : tr("The model has the %1 themes that were read.").arg(result.themes.size());
    // The damaged file must be put aside before writeThemes, which writes to the model's own theme
    // file. saveThemes would not do here: with no theme read and no file in place it returns
    // without writing.
    DamagedModelFile::KeepAside(path, Problem(result), outcome);
    writeThemes();
}

void ThemingModel::appendThemeRow(const std::shared_ptr<ThemingItem>& theme)
{
    // The second column gets an item without flags, so it can be neither selected nor edited.
    // appendRow takes ownership of both items.
    auto* second = new QStandardItem();
    second->setFlags(Qt::NoItemFlags);
    appendRow(QList<QStandardItem*>{new ThemingModelItem(theme), second});
}

void ThemingModel::appendThemeRows(const std::vector<std::shared_ptr<ThemingItem>>& themes)
{
    if (themes.empty())
        return;
    // Rows added to rows the user looks at come one by one, so that the
    // views keep what they show of the others.
    if (rowCount() > 0) {
        for (const auto& theme : themes)
            appendThemeRow(theme);
        return;
    }
    // Into an empty model, one reset for the views instead of one insertion
    // per row: a sorting proxy spends time in its rows on every insertion.
    beginResetModel();
    {
        // The blocker silences the insertion signals between the two reset signals. Its own scope
        // matters: it must end before endResetModel, or the views would never learn that the reset
        // is over.
        const QSignalBlocker blocker(this);
        for (const auto& theme : themes)
            appendThemeRow(theme);
    }
    endResetModel();
}

void ThemingModel::saveThemes()
{
    // A model that never had a theme keeps having no theme file: there is
    // nothing in it that reading a missing file would not give (a link that
    // leads nowhere is the writer's to replace).
    const std::shared_ptr<Themings> themings = m_themings.lock();
    const std::shared_ptr<ModelCity> model = m_model.lock();
    // When the collection or the model is gone, control falls through to writeThemes, which logs
    // the failure.
    if (themings && model && !HoldsATheme(*themings)) {
        const QFileInfo file(ThemingModelSerializerDeserializer::filePath(*model));
        if (!file.exists() && !file.isSymLink())
            return;
    }
    writeThemes();
}

void ThemingModel::writeThemes()
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    std::shared_ptr<ModelCity> model = m_model.lock();
    if (!themings || !model ||
        !ThemingModelSerializerDeserializer::serializeToModelFolder(std::move(themings), std::move(model)))
        ZYL_LOG_ERROR(L"Saving themes failed.");
}

// Exports the themes of the given rows, identified by their ids. The ids are read through the
// index, so rows of a proxy model work as well. A lost collection or model and a failed write end
// in the same log line.
void ThemingModel::exportThemes(const QModelIndexList& rows, const QString& fileName)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    std::shared_ptr<ModelCity> model = m_model.lock();
    if (themings && model) {
        std::vector<int64_t> ids;
        for (const QModelIndex& row : rows)
            ids.push_back(row.data(ThemeIdRole).toLongLong());
        if (ThemingModelSerializerDeserializer::serialize(themings, ids, fileName.toStdWString()))
            return;
    }
    ZYL_LOG_ERROR(L"Export themes failed.");
}

bool ThemingModel::importThemes(const QString& fileName)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    std::shared_ptr<ModelCity> model = m_model.lock();
    if (!themings || !model) {
        ZYL_LOG_ERROR(L"Import themes failed.");
        return false;
    }
    // The imported themes are numbered from behind the present ones: with a highest priority of 4
    // the read is given 5 as its first. Existing themes keep their order.
    const ReadResult result =
        ReadOnThePool(model->Db(), fileName.toStdWString(), themings->maxPriority() + 1, tr("Importing themes..."));
    if (result.whole()) {
        themings->addThemes(result.themes);
        appendThemeRows(result.themes);
        return true;
    }
    // All or nothing: a file that did not read whole imports nothing.
    const QString problem = result.outcome == ReadResult::Outcome::Missing ? tr("it does not exist") : Problem(result);
    ZylApplication* app = ZylApplication::Instance();
    zyl::DialogRunner::Warning(app ? app->MainWindow() : nullptr, tr("Import Theme"),
                               tr("File '%1'<br>is not a valid theme document.<br>No themes imported.").arg(fileName) +
                                   QStringLiteral("<br>(%1)").arg(problem.toHtmlEscaped()),
                               QMessageBox::Ok);
    return false;
}

void ThemingModel::addTheme(const std::shared_ptr<ThemingItem>& theme)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    if (!themings || !theme)
        return;
    themings->addTheme(theme);
    // A theme that is switched off is added without being computed. A switched-on one is computed
    // before its row is made.
    if (theme->enabled())
        ComputeTheme(theme, tr("Updating theme"));
    appendThemeRow(theme);
    RefreshHighlighting(theme->classID());
}

void ThemingModel::removeTheme(uint id)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    if (!themings)
        return;
    // This reference keeps the theme alive after the collection and the row have let go of it, so
    // that its class can still be read for the refresh at the end.
    std::shared_ptr<ThemingItem> theme;
    for (int row = 0; row < rowCount(); ++row) {
        auto* item = dynamic_cast<ThemingModelItem*>(this->item(row));
        if (item && static_cast<uint>(item->theme()->uniqueID()) == id)
            theme = item->theme();
    }
    // A theme may be in the collection without having a row, so the collection is asked when the
    // rows do not have it.
    if (!theme)
        theme = themings->getThemeById(id);
    if (!theme)
        return;
    themings->removeTheme(theme);
    if (QStandardItem* item = getThemeItem(id))
        removeRow(item->row());
    RefreshHighlighting(theme->classID());
}

void ThemingModel::removeThemeByName(const QString& name)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    if (!themings)
        return;
    // Removal goes through the id, so that the row and the highlighting are dealt with as in any
    // other removal.
    if (std::shared_ptr<ThemingItem> theme = themings->getThemeByName(name.toStdWString()))
        removeTheme(static_cast<uint>(theme->uniqueID()));
}

// Recomputes one theme even if it counts as up to date, and rebuilds its bucket rows. Callers
// updating several themes pass false and refresh the highlighting once themselves.
void ThemingModel::updateTheme(uint id, bool refreshHighlighting)
{
    QCoreApplication::processEvents();
    ProgressDialogEx progress(tr("Updating theme..."), nullptr, true);
    auto* item = dynamic_cast<ThemingModelItem*>(getThemeItem(id));
    if (!item)
        return;
    const std::shared_ptr<ThemingItem> theme = item->theme();
    // A subset's filter expression may have changed since the theme was configured, so it is taken
    // again from the model explorer, found by class name and subset path. If the subset is no
    // longer there, the theme is left as it was.
    if (theme->isSubsetTheme()) {
        ThemingConfig config;
        theme->getConfig(config);
        ZylApplication* app = ZylApplication::Instance();
        ZylDocument* document = app ? app->ActiveDocument() : nullptr;
        const auto explorer = ModelExplorerModel::Of(document);
        if (!explorer)
            return;
        const QModelIndex index = explorer->getModelExplorerItemIndex(QString::fromStdWString(config.className),
                                                                      QString::fromStdWString(config.subsetPath));
        auto* subset = index.isValid() ? dynamic_cast<SubTypeItem*>(explorer->itemFromIndex(index)) : nullptr;
        if (!subset)
            return;
        config.subsetVexaExpr = subset->vexaExpressionPath().toStdWString();
        theme->configure(config);
    }
    // ComputeThemes passes over themes that are not outdated, so without this mark nothing would
    // be recomputed.
    theme->setOutdated(true);
    // The empty title suppresses a second progress window, since the one above is already open.
    ComputeTheme(theme, QString());
    item->rebuildBucketRows();
    if (refreshHighlighting)
        RefreshHighlighting(theme->classID());
}

void ThemingModel::updateAllThemes()
{
    ProgressDialogEx progress(tr("Update all themes..."), nullptr, true);
    for (int row = 0; row < rowCount(); ++row)
        updateTheme(item(row)->data(ThemeIdRole).toUInt(), false);
    // One refresh for all classes replaces one per theme.
    RefreshHighlighting(-1);
}

void ThemingModel::swapPriorities(const QModelIndex& a, const QModelIndex& b)
{
    std::shared_ptr<Themings> themings = m_themings.lock();
    if (!themings)
        return;
    // Theme items sit in the first column, so an index from another column is moved there first.
    // The indexes must belong to this model; a proxy's index finds no item and the call does
    // nothing.
    auto* itemA = dynamic_cast<ThemingModelItem*>(itemFromIndex(a.sibling(a.row(), 0)));
    auto* itemB = dynamic_cast<ThemingModelItem*>(itemFromIndex(b.sibling(b.row(), 0)));
    if (!itemA || !itemB)
        return;
    themings->swapPriorities(itemA->theme(), itemB->theme());
    // Priority decides between themes that colour the same class. Between different classes the
    // swap changes no colours, so no refresh is needed.
    if (itemA->theme()->classID() == itemB->theme()->classID())
        RefreshHighlighting(itemA->theme()->classID());
}

// Searches the top-level rows one by one; null when no row has the id.
QStandardItem* ThemingModel::getThemeItem(uint id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* item = this->item(row);
        if (item && item->data(ThemeIdRole).toUInt() == id)
            return item;
    }
    return nullptr;
}

QString ThemingModel::RangeText(const QVariant& low, const QVariant& high)
{
    QString lowText, highText;
    ColorTableModel::RangeTexts(low, high, lowText, highText);
    // Equal bounds, as for a single value, give one text; bounds shown as 5 and 10 give "5 - 10".
    // Both texts go into one arg call, so a "%2" inside the low text is not taken for a
    // placeholder.
    return low == high ? lowText : QStringLiteral("%1 - %2").arg(lowText, highText);
}

QVariant ThemingModel::data(const QModelIndex& index, int role) const
{
    // The text of a bucket row is made from its bounds whenever it is asked for, not stored. The
    // base class is called directly to read them.
    if (role == Qt::DisplayRole && index.isValid() && index.parent().isValid())
        return RangeText(QStandardItemModel::data(index, BucketLowValueRole),
                         QStandardItemModel::data(index, BucketHighValueRole));
    return QStandardItemModel::data(index, role);
}

bool ThemingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // BucketSetColorRole works as a command: both end colours of the row take the new value, and
    // the theme gets it at the position equal to the row number. Bucket rows must therefore stay
    // in the order of the theme's colours.
    if (index.isValid() && index.parent().isValid() && role == BucketSetColorRole && index.column() == 0) {
        QCoreApplication::processEvents();
        ProgressDialogEx progress(tr("Updating theme..."), nullptr, true);
        QStandardItemModel::setData(index, value, BucketFirstColorRole);
        QStandardItemModel::setData(index, value, BucketLastColorRole);
        auto* parentItem =
            dynamic_cast<ThemingModelItem*>(itemFromIndex(index.parent().sibling(index.parent().row(), 0)));
        if (!parentItem)
            return false;
        const std::shared_ptr<ThemingItem>& theme = parentItem->theme();
        theme->setColorAtIndex(ThemingModel::FromARGB(value.toUInt()), static_cast<uint32_t>(index.row()));
        // With one colour picked by hand the palette is no longer a generated progression, so it
        // is marked as the user's.
        theme->setPaletteType(ColorUtil::UserPalette);
        RefreshHighlighting(theme->classID());
        return true;
    }
    // Committing an edit with the name unchanged skips the checks below, so a theme is not
    // reported as clashing with itself.
    if (index.isValid() && !index.parent().isValid() && role == Qt::EditRole &&
        value.toString() != index.data(Qt::DisplayRole).toString()) {
        const QString name = value.toString();
        // Trimming is just for this test; a name with spaces around it is stored as typed.
        if (StringUtils::Trim(name.toStdWString()).empty()) {
            zyl::DialogRunner::Warning(QApplication::activeWindow(), tr("Rename Theme"),
                                       tr("Theme name can't be empty."), QMessageBox::Ok);
            return false;
        }
        std::shared_ptr<Themings> themings = m_themings.lock();
        std::wstring unique = name.toStdWString();
        // ensureUniqueName returns true when the name is free; otherwise it leaves a free variant
        // in the string, which is offered to the user. Without a collection the name is stored
        // unchecked.
        if (!themings || themings->ensureUniqueName(unique))
            return QStandardItemModel::setData(index, value, role);
        const QString variant = QString::fromStdWString(unique);
        const int answer = zyl::DialogRunner::Information(
            QApplication::activeWindow(), tr("Rename Theme"),
            tr("Do you want to rename \"%1\" to \"%2\"?<br>                      There is already a theme with the "
               "same name.")
                .arg(name, variant),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer != QMessageBox::Ok)
            return false;
        return QStandardItemModel::setData(index, variant, role);
    }
    return QStandardItemModel::setData(index, value, role);
}

QVariant ThemingModel::headerData(int section, Qt::Orientation, int role) const
{
    // Header texts are translated at each call, so items set through the standard header functions
    // have no effect.
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Theme");
    if (section == 1)
        return tr("Range");
    return QVariant();
}

bool ThemingModel::ComputeTheme(const std::shared_ptr<ThemingItem>& theme, const QString& title)
{
    return ComputeThemes({theme}, title);
}

// Computes the outdated themes and tells whether at least one of the given themes is now up to
// date, so that there is something to show. One current theme beside two that fail gives true; an
// empty list gives false. Null entries are skipped.
bool ThemingModel::ComputeThemes(const std::vector<std::shared_ptr<ThemingItem>>& themes, const QString& title)
{
    std::vector<std::shared_ptr<ThemingItem>> outdated;
    bool upToDate = false;
    for (const auto& theme : themes)
        if (theme && theme->outdated())
            outdated.push_back(theme);
        else if (theme)
            upToDate = true;
    if (outdated.empty())
        return upToDate;
    // One after the other on one thread: the themes share the value cache,
    // which has no lock. Nothing throws out of the worker: a failure there
    // is a failed computation.
    QFuture<bool> future = QtConcurrent::run([outdated] {
        bool any = false;
        for (const auto& theme : outdated) {
            try {
                // refresh stands first on purpose: with the operands swapped, the first success
                // would keep the later themes from being computed.
                any = theme->refresh() || any;
            } catch (const std::exception& e) {
                ZYL_LOG_WARN(L"The theme \"" << theme->name() << L"\" failed: " << A2W_SLOW(e.what()));
            }
        }
        return any;
    });
    Async::WatchFuture<bool>(future, 16, !title.isEmpty(), title);
    bool computed = upToDate;
    for (const auto& theme : outdated) {
        // The outdated flag decides, theme by theme, whether the computation succeeded; a theme
        // that still has it can be tried again later.
        if (theme->outdated())
            ZYL_LOG_WARN(L"The theme \"" << theme->name() << L"\" could not be computed; it stays outdated.");
        else
            computed = true;
    }
    return computed;
}

// Tells the active view's highlighting that a class must be coloured anew; -1 is passed when
// themes of several classes may have changed. Without a view there is nothing to do.
void ThemingModel::RefreshHighlighting(short classID)
{
    ZylApplication* app = ZylApplication::Instance();
    ZylView* view = app ? app->ActiveDocumentView() : nullptr;
    if (!view)
        return;
    if (std::shared_ptr<api::HighlightingManager> manager = view->getHighlightingManager())
        manager->featuresChanged(classID);
}

// Passes the change on to the collection, which uses short class ids. No theme is recomputed and
// no row rebuilt here; updateTheme does that.
void ThemingModel::onFeaturesChanged(int classID)
{
    if (std::shared_ptr<Themings> themings = m_themings.lock())
        themings->onFeaturesChanged(static_cast<short>(classID));
}

void ThemingModel::onFeatureChanged(int classID, qint64 featureID)
{
    if (std::shared_ptr<Themings> themings = m_themings.lock())
        themings->onFeatureChanged(static_cast<short>(classID), featureID);
}

} // namespace zyl
