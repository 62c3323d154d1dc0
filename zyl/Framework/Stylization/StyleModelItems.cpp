/*
 * Provides the tree's shared item helpers, its root item and the template instances per style
 * type. The root creates one row per type and then fills the rows from the manager; a later
 * refresh refills those same rows. PLENVIA_STYLE_TYPES is the single list behind this: a macro
 * passed to it is expanded once per type, which keeps rows, filling and instances in step.
 */
#include "Stylization/StyleModelItems.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <QObject>

#include "Enumerators.h"
#include "Stylization/StyleModel.h"

namespace zyl {

// The four texts go into one arg() call, which replaces the places in a single pass. A style named
// "%2" is therefore shown as such, whereas chained calls would put the catalogue name there.
QString StyleItemSupport::Tooltip(const SmartCity::APIStyles::StyleBase& style, const QString& catalogueName)
{
    // The values come from shared catalogue files: shown as text, never as
    // markup (no tags, no local images).
    QString tip = StyleModel::tr("<table border=\"0\"><tr><td>Style Name:</td><td>%1</td></tr><tr><td>Catalog "
                                 "Name:</td><td>%2</td></tr><tr><td>Style ID:</td><td>%3</td></tr><tr><td>Catalog "
                                 "ID:</td><td>%4</td></tr></table>")
                      .arg(QString::fromStdWString(style.name).toHtmlEscaped(), catalogueName.toHtmlEscaped(),
                           QString::fromStdWString(style.id).toHtmlEscaped(),
                           QString::fromStdWString(style.catID).toHtmlEscaped());
    QStringList problems;
    EnumerateIntoQStringPushBackContainer<QStringList> sink(problems);
    // validate() collects its messages in problems through the sink; a valid style needs no more
    // than the table.
    if (style.validate(&sink, nullptr))
        return tip;
    tip += StyleModel::tr("<hr>The style configuration is currently <br>invalid/incomplete!");
    if (!problems.isEmpty()) {
        // Escaped like the values above, since a message may quote text from the style.
        for (QString& problem : problems)
            problem = problem.toHtmlEscaped();
        tip += QStringLiteral("<p>Details: <br> - %1</p>").arg(problems.join(QStringLiteral(" <br> - ")));
    }
    tip += StyleModel::tr("Please fix the style configuration <br>before applying the style to any feature.");
    return tip;
}

QIcon StyleItemSupport::Preview(const SmartCity::APIStyles::StyleBase* style, bool refresh)
{
    SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance();
    if (!wrapper) {
        static std::atomic<bool> warned{false};
        // exchange() returns the old value, so even with several threads one call sees false and
        // the warning is logged once per run.
        if (!warned.exchange(true))
            ZYL_LOG_WARN(L"No city-styles user interface is registered; style previews are not shown.");
        return QIcon();
    }
    return QIcon(wrapper->stylePreview(style, refresh));
}

// An item outside a StyleModel counts as usable. This matters while the tree is built: the root
// fills its rows in its constructor, before it belongs to a model.
bool StyleItemSupport::Usable(const QStandardItem* item)
{
    const auto* styleModel = qobject_cast<const StyleModel*>(item->model());
    return !styleModel || !styleModel->isStale();
}

// Takes the way through the model to the root item, whose writeToFile() saves the collection, so
// that an item at any depth can ask for it. Without a StyleModel nothing is written.
void StyleItemSupport::WriteCollection(const QStandardItem* item)
{
    auto* styleModel = qobject_cast<StyleModel*>(item->model());
    if (styleModel)
        styleModel->writeToFile(styleModel->rootIndex());
}

void StyleItemSupport::InvalidatePreview(const SmartCity::APIStyles::StyleBase* style)
{
    if (SmartCityUIWrapper* wrapper = SmartCityUIWrapper::Instance())
        wrapper->invalidateStylePreview(style, true);
}

bool StyleItemSupport::PathExists(const std::wstring& path)
{
    // symlink_status() does not follow links, so a link whose target is gone still counts as
    // existing. The error code keeps a failure from throwing.
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(std::filesystem::path(QString::fromStdWString(path).toStdString()), error);
    return std::filesystem::exists(status);
}

QString StyleItemSupport::CopyName(const QString& name)
{
    return QObject::tr("%1 - Copy").arg(name);
}

QString StyleItemSupport::NewStyleName(const QString& displayName)
{
    return StyleModel::tr("New %1").arg(displayName);
}

CatalogManagerItem::CatalogManagerItem(SmartCity::CatalogueManager* manager) : m_manager(manager)
{
    setEditable(false);
    // The variant holds a pointer to a const manager; a reader has to cast to exactly that type,
    // or it gets null.
    QStandardItem::setData(QVariant::fromValue(static_cast<const SmartCity::CatalogueManager*>(manager)), ObjectRole);
    QStandardItem::setData(QString::fromStdWString(manager->getCatalogueCollectionFilePath()), IdRole);
#define PLENVIA_STYLE_TYPE_ROW(Type, Value, Text, Resolve)          \
    m_##Type = new CatalogueTypeItem<SmartCity::APIStyles::Type>(); \
    appendRow(m_##Type);
    // The rows must exist before rebuildTypeItems() runs, because it uses the members set here.
    PLENVIA_STYLE_TYPES(PLENVIA_STYLE_TYPE_ROW)
#undef PLENVIA_STYLE_TYPE_ROW
    rebuildTypeItems();
}

void CatalogManagerItem::writeToFile()
{
    if (!m_manager->saveCatalogPathCollection())
        ZYL_LOG_ERROR(L"Could not write current catalog path collection to file.");
}

void CatalogManagerItem::rebuildTypeItems()
{
    // Held across all types, so that no other thread taking this lock can change the catalogues
    // between two of them. The mutex is recursive: locking it again on this thread during the fill
    // does not block.
    std::lock_guard<std::recursive_mutex> lock(m_manager->mutex());
#define PLENVIA_STYLE_TYPE_FILL(Type, Value, Text, Resolve) \
    m_##Type->fill(m_manager->getCatalogs<SmartCity::APIStyles::Type>());
    PLENVIA_STYLE_TYPES(PLENVIA_STYLE_TYPE_FILL)
#undef PLENVIA_STYLE_TYPE_FILL
}

// The 44 instances: three item templates and the look-up per style type.
#define PLENVIA_STYLE_INSTANCES(Type, Value, Text, Resolve)                              \
    template class StyleItem<SmartCity::APIStyles::Type>;                                \
    template class CatalogueItem<SmartCity::APIStyles::Type>;                            \
    template class CatalogueTypeItem<SmartCity::APIStyles::Type>;                        \
    template const SmartCity::APIStyles::Type* resolveStyle<SmartCity::APIStyles::Type>( \
        const SmartCity::APIStyles::CatalogueCollection&, const std::wstring&);
// Eleven types with four instances each give the 44.
PLENVIA_STYLE_TYPES(PLENVIA_STYLE_INSTANCES)
#undef PLENVIA_STYLE_INSTANCES

} // namespace zyl
