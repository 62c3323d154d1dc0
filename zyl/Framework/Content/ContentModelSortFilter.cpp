/*
 * Decides which rows of a content model its views show and in what order. The pattern goes to the
 * base class and the content filter bits stay here; filterAcceptsRow() lets libraries through and
 * asks a content to pass both tests. The ids for the in-use bit are read from the active city
 * database by refreshInUse() and kept in m_inUse, so filtering a row runs no query. That set is a
 * snapshot: after styles change in the model, refreshInUse() has to be called again. lessThan()
 * groups libraries apart from contents and leaves the rest to the base class.
 */
#include "Content/ContentModelSortFilter.h"

#include <exception>
#include <set>
#include <string>

#include <QRegExp>

#include "CityDatabase.h"
#include "CityFeature.h"
#include "Content.h"
#include "Database.h"
#include "DatabaseDef.h"
#include "DbHandle.h"
#include "IContentManager.h"
#include "Log.h"
#include "Model/ModelCity.h"
#include "StringUtils.h"
#include "Table.h"
#include "TableDef.h"
#include "Value.h"
#include "VexaCatch.h"
#include "ZylApplication.h"
#include "wexception.h"

namespace zyl {

namespace {

// Tests two ranges of enum values, so it depends on the order of Content's types: a type added
// inside a range counts as a style, one between the ranges does not.
bool IsStyleType(int type)
{
    return (type >= Content::BarrierType && type <= Content::StreetType) ||
           (type >= Content::RailwayType && type <= Content::PipeConnectorType);
}

// The reference id of a style text: what stands before the first ";".
QString ReferenceId(const QString& style)
{
    // "Road:Main ; x" gives "Road:Main", a text without ";" is taken whole, and ";x" gives an
    // empty id that StylesInUse() skips.
    const int cut = style.indexOf(QLatin1Char(';'));
    return (cut < 0 ? style : style.left(cut)).trimmed();
}

} // namespace

ContentModelSortFilter::ContentModelSortFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

ContentModelSortFilter::~ContentModelSortFilter() = default;

void ContentModelSortFilter::setFilterString(const QString& text, FilterStringTypeFlag type)
{
    m_filterString = text;
    m_filterStringType = type;
    QRegExp::PatternSyntax syntax = QRegExp::FixedString;
    if (type == WildcardString)
        syntax = QRegExp::Wildcard;
    else if (type == RegExpString)
        syntax = QRegExp::RegExp;
    // The base class filters again by itself when it gets a new expression.
    setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, syntax));
}

void ContentModelSortFilter::setContentFilter(ContentModel::ContentFilter filter)
{
    // Stored before refreshInUse(), which reads it to decide whether to filter again.
    m_contentFilter = filter;
    if (filter != ContentModel::FilterAll && (filter & ContentModel::FilterInUse))
        refreshInUse();
    invalidateFilter();
}

void ContentModelSortFilter::refreshInUse()
{
    // Cleared first, so that without a document or an open database no content passes as in use.
    m_inUse.clear();
    // Without an active document there is no model whose styles count.
    ZylApplication* application = ZylApplication::Instance();
    if (application && application->ActiveDocument()) {
        const std::shared_ptr<Database>& database = ModelCity::GetActiveCityDb();
        if (database && database->IsOpen())
            m_inUse = StylesInUse(*database);
    }
    // Without the in-use bit the visible rows do not depend on m_inUse.
    if (m_contentFilter != ContentModel::FilterAll && (m_contentFilter & ContentModel::FilterInUse))
        invalidateFilter();
}

QSet<QString> ContentModelSortFilter::StylesInUse(const Database& database)
{
    QSet<QString> styles;
    // Stays in scope for the whole read, because the connection and its tables are reached through
    // it.
    vexa::DbHandle handle(database.GetPooledConnection());
    auto* connection = static_cast<vexa::Database*>(handle);
    if (!connection)
        return styles;
    const wchar_t* columns[] = {CityFeature::_ManualStyle(), CityFeature::_RuleStyle()};
    const vexa::DatabaseDef& schema = database.Schema();
    for (int i = 0; i < schema.Count(); ++i) {
        const vexa::TableDef& def = schema[i];
        if (database.GetClassID(def.Name()) < 0)
            continue; // journals and other tables
        vexa::Table* table = (*connection)[def.Name()];
        if (!table)
            continue;
        for (const wchar_t* column : columns) {
            // Classes without the column are passed over, not queried and logged as failures.
            if (def.IndexOf(column) < 0)
                continue;
            std::set<vexa::Value> values;
            std::wstring message;
            bool read = false;
            // Read stays false whether VexaCatch reports a failure or a std::exception comes
            // through it. Either way this column is logged and skipped, and the result holds what
            // the others gave.
            try {
                read = VexaCatch([&] { table->GetDistinctValues(values, column, false, nullptr); }, message);
            } catch (const std::exception& e) {
                message = ExceptionMessage(e);
            }
            if (!read) {
                ZYL_LOG_WARN(L"ContentModelSortFilter::StylesInUse : Unable to read the styles of class "
                             << def.Name() << L" : " << message);
                continue;
            }
            for (const vexa::Value& value : values) {
                // A null text becomes an empty id and is dropped. "A;1" and "A;2" are distinct
                // values but one entry in the set.
                const wchar_t* text = value;
                const QString style = ReferenceId(QString::fromWCharArray(text ? text : L""));
                if (!style.isEmpty())
                    styles.insert(style);
            }
        }
    }
    return styles;
}

bool ContentModelSortFilter::IsInUse(const QString& contentId, const QSet<QString>& styles)
{
    if (styles.contains(contentId))
        return true;
    const QChar separator(IContentManager::Separator);
    const int last = contentId.lastIndexOf(separator);
    // Stops ids without a separator and ids that begin with their sole one; for the latter, last -
    // 1 would be -1, which Qt takes as the last character.
    if (last <= 0)
        return false;
    const int before = contentId.lastIndexOf(separator, last - 1);
    // For "Lib:Road:Main", last is 8 and before is 3, so "Road:Main" is looked up. An id of two
    // components has before = -1 and was already compared whole.
    return before >= 0 && styles.contains(contentId.mid(before + 1));
}

bool ContentModelSortFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    auto* model = qobject_cast<ContentModel*>(sourceModel());
    if (!model)
        return false;
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    // Libraries pass whatever the filters say, so a matching content deep in the tree keeps its
    // path.
    if (!index.isValid() || model->isLibrary(index))
        return true;
    if (m_contentFilter != ContentModel::FilterAll) {
        // The bits add up: one that fits is enough, and later tests are skipped once pass is true.
        // The pattern at the end must match as well.
        const int filter = m_contentFilter;
        const int type = index.data(ContentModel::TypeRole).toInt();
        bool pass = false;
        if ((filter & ContentModel::FilterStyles) && IsStyleType(type))
            pass = true;
        if (!pass && (filter & (ContentModel::FilterTextures | ContentModel::FilterColors)) &&
            type == Content::MaterialType) {
            // The type is the same for textures and colours, so the record's texture text has to
            // decide. Without a record the content does not pass by these bits.
            const IContentManager* manager = model->contentManager();
            const Content* record =
                manager ? manager->getContent(index.data(ContentModel::IdRole).toString().toStdWString()) : nullptr;
            if (const auto* material = dynamic_cast<const Material*>(record)) {
                // Each bit adds its kind: with both bits set, textures and
                // colours pass.
                const bool colour = StringUtils::IsColor(material->texture);
                pass =
                    colour ? (filter & ContentModel::FilterColors) != 0 : (filter & ContentModel::FilterTextures) != 0;
            }
        }
        if (!pass && (filter & ContentModel::FilterModels) && type == Content::InstancedModelType)
            pass = true;
        if (!pass && (filter & ContentModel::FilterFavorites) && index.data(ContentModel::FavoriteRole).toBool())
            pass = true;
        if (!pass && (filter & ContentModel::FilterInUse) &&
            IsInUse(index.data(ContentModel::IdRole).toString(), m_inUse))
            pass = true;
        if (!pass)
            return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool ContentModelSortFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftLibrary = left.data(ContentModel::IsLibraryRole).toBool();
    const bool rightLibrary = right.data(ContentModel::IsLibraryRole).toBool();
    if (leftLibrary == rightLibrary)
        return QSortFilterProxyModel::lessThan(left, right);
    // One side is a library and the other is not, so left is the lesser exactly when it is the
    // library.
    return leftLibrary;
}

} // namespace zyl
