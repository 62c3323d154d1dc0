#pragma once

#include <memory>

#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>

#include "Content/ContentModel.h"
#include "pvframework_export.h"

namespace zyl {

class Database;

// The sort and filter proxy between a content model and its views.
// Libraries are never filtered out and sort before the contents of their
// level; a content passes when the content filter's bits let its kind
// through and its name matches the pattern (case-insensitively).
//
// FilterInUse lets through the contents that the active model's features
// name as their manual or rule style; the ids are read from the model when
// the bit is set and on refreshInUse(). GUI thread only.
class PVFRAMEWORK_EXPORT ContentModelSortFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum FilterStringTypeFlag { LiteralString = 0, WildcardString = 1, RegExpString = 2 };
    Q_ENUM(FilterStringTypeFlag)

    explicit ContentModelSortFilter(QObject* parent = nullptr);
    ~ContentModelSortFilter() override;

    // The pattern that names must contain; any other type than the three is
    // read as a literal.
    void setFilterString(const QString& text, FilterStringTypeFlag type);
    QString filterString() const { return m_filterString; }
    FilterStringTypeFlag filterStringType() const { return m_filterStringType; }

    void setContentFilter(ContentModel::ContentFilter filter);
    ContentModel::ContentFilter contentFilter() const { return m_contentFilter; }

    // Reads again which styles the active model uses (FilterInUse).
    void refreshInUse();
    // The styles in use that were read last.
    const QSet<QString>& stylesInUse() const { return m_inUse; }

    // The styles the model's features name as manual or rule style (their
    // reference ids: the text before a ";"), one distinct-value query per
    // class that has the columns.
    static QSet<QString> StylesInUse(const Database& database);
    // Whether a content id stands for a style in use: the id itself, or its
    // last two components (the catalogue and style of the read-only
    // library over the style catalogues).
    static bool IsInUse(const QString& contentId, const QSet<QString>& styles);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    FilterStringTypeFlag m_filterStringType = LiteralString;
    QString m_filterString;
    ContentModel::ContentFilter m_contentFilter = ContentModel::FilterAll;
    QSet<QString> m_inUse;
};

} // namespace zyl
