/*
 * Offers the coordinate system catalogue as a two-level item model: categories at the top, their
 * systems with code and description below, and a leading category that gathers every match once.
 * fill rebuilds both levels for a search text and the allowed kinds, reading from a copy of the
 * catalogue shared by the whole process. m_categories and m_systems are parallel lists, and a
 * system's index carries its category's row as internal id, so indexes hold only until the next
 * fill. The counts from totalCount ignore the filter.
 */
#include "Widgets/CSPickerModel.h"

#include "Enumerators.h"
#include "SRSUtils.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zyl {

namespace {

// The lookup context is QAbstractItemModel, so translations of these texts must be filed under
// that name and not under this class.
QString TranslatedCategory(const char* text)
{
    return QCoreApplication::translate("QAbstractItemModel", text);
}

// The catalogue's entries with their texts already in QString form, filed
// by category name in the catalogue's order. The catalogue never changes
// once loaded, so the copy is made once per process; a search then compares
// without converting thousands of wide strings per keystroke.
struct CoordSysEntry {
    QString code;
    QString description;
    bool isArbitrary;
    bool isGeographic;
};

using EntriesByCategory = std::map<std::wstring, QVector<CoordSysEntry>>;

// call_once makes concurrent first callers wait until the map is complete; afterwards it is only
// read. The map sorts its keys by name, so the order of categories shown comes from
// CoordSysCategoryNames instead.
const EntriesByCategory& Entries()
{
    static EntriesByCategory entries;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const auto& item : SRSUtils::GetCoordinateSystemList()) {
            const SRSUtils::CoordSysInfo& info = item.second;
            entries[item.first].push_back({QString::fromStdWString(info.code),
                                           QString::fromStdWString(info.description), info.isArbitrary,
                                           info.isGeographic});
        }
    });
    return entries;
}

std::vector<std::wstring> CoordSysCategoryNames()
{
    std::vector<std::wstring> names;
    EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> sink(names);
    SRSUtils::GetCategories(sink);
    return names;
}

// Marks an index as a category. System indexes store their category's row in the same place, and
// no row can reach this largest value.
constexpr quintptr CategoryId = quintptr(-1);

// What a search text asks for. An entry passes when its code or its
// description contains the whole text; a text of several words also lets
// through an entry that holds every word in its code or its description
// ("UTM 32N" finds "WGS 84 / UTM zone 32N"), and a text "EPSG:" + digits
// also lets through the system the catalogue files under its own code for
// that EPSG code.
struct Search {
    QString text;
    Qt::CaseSensitivity cs;
    QStringList words;
    QString epsgCode;

    Search(const QString& filter, Qt::CaseSensitivity sensitivity) : text(filter), cs(sensitivity)
    {
        const QStringList parts = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A single word needs no list, as the test for the whole text covers it; an empty list
        // makes matches stop early.
        if (parts.size() > 1)
            words = parts;
        static const QRegularExpression epsg(QStringLiteral("^EPSG:\\d{4,5}$"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Done once per search, not per entry. "epsg:4326" is converted, while "EPSG:432", still
        // being typed, has too few digits and is searched as plain text.
        if (epsg.match(filter.trimmed()).hasMatch())
            epsgCode = QString::fromStdWString(SRSUtils::ConvertEpsgToTezoraCode(filter.trimmed().toStdWString()));
    }

    bool matches(const CoordSysEntry& entry) const
    {
        if (text.isEmpty() || entry.code.contains(text, cs) || entry.description.contains(text, cs))
            return true;
        // Compared for equality, since part of a converted code would let unrelated systems
        // through.
        if (!epsgCode.isEmpty() && entry.code == epsgCode)
            return true;
        if (words.isEmpty())
            return false;
        // The words may be spread over both texts: "WGS UTM84" finds an entry with "UTM84" in its
        // code and "WGS" in its description.
        for (const QString& word : words)
            if (!entry.code.contains(word, cs) && !entry.description.contains(word, cs))
                return false;
        return true;
    }
};

} // namespace

CSPickerModel::CSPickerModel(QObject* parent) : QAbstractItemModel(parent)
{
    // Must run without a filter and with both kinds allowed, because the size of the first list is
    // kept below as the unfiltered total of distinct codes.
    fill(QString(), Qt::CaseSensitive, true, true);
    m_totalCount = m_systems.isEmpty() ? 0 : m_systems.front().size();
}

CSPickerModel::~CSPickerModel() = default;

void CSPickerModel::fill(const QString& filter, Qt::CaseSensitivity cs, bool showGeographic, bool showArbitrary)
{
    // The reset tells views to drop their indexes, whose rows and internal ids may mean something
    // else afterwards.
    beginResetModel();
    m_systems.clear();
    m_categories.clear();

    const std::vector<std::wstring> names = CoordSysCategoryNames();
    const EntriesByCategory& entries = Entries();

    const Search search(filter, cs);
    QList<System> all;
    QSet<QString> inAll;
    for (const std::wstring& name : names) {
        const auto found = entries.find(name);
        if (found == entries.end())
            continue;
        QList<System> systems;
        for (const CoordSysEntry& entry : found->second) {
            if ((!showGeographic && entry.isGeographic) || (!showArbitrary && entry.isArbitrary))
                continue;
            if (!search.matches(entry))
                continue;
            // A code filed under several categories is listed in each of them but only once in the
            // combined list.
            if (!inAll.contains(entry.code)) {
                inAll.insert(entry.code);
                all.append({entry.code, entry.description});
            }
            systems.append({entry.code, entry.description});
        }
        // Categories without a match are left out, so a category's row changes with the filter and
        // must not be remembered across fills.
        if (!systems.isEmpty()) {
            m_systems.append(systems);
            m_categories.append(QString::fromStdWString(name));
        }
    }
    // Both lists get the combined entry at the front to stay in step. It is there even when
    // nothing matched, so row 0 exists after every fill.
    m_systems.prepend(all);
    m_categories.prepend(TranslatedCategory("All"));
    endResetModel();
}

// Looks for an exact, case-sensitive code among the systems that passed the last fill, in the
// combined list when category is invalid. A code that was filtered out gives an invalid index.
QModelIndex CSPickerModel::findCode(const QString& code, const QModelIndex& category) const
{
    if (code.isEmpty())
        return QModelIndex();
    const int row = category.isValid() ? category.row() : 0;
    if (row < 0 || row >= m_systems.size())
        return QModelIndex();
    const QList<System>& systems = m_systems.at(row);
    for (int i = 0; i < systems.size(); ++i)
        if (systems.at(i).first == code)
            return createIndex(i, 0, quintptr(row));
    return QModelIndex();
}

int CSPickerModel::totalCount(const QModelIndex& category) const
{
    // One more than the catalogue's categories, for the combined one.
    if (!category.isValid())
        return int(CoordSysCategoryNames().size()) + 1;
    if (category.internalId() != CategoryId)
        return 0;
    // Adding up the categories would count a code filed under two of them twice, so the stored
    // number is used.
    if (category.row() == 0)
        return m_totalCount;
    if (category.row() >= m_categories.size())
        return 0;
    const SRSUtils::Catalogue& catalogue = SRSUtils::GetCoordinateSystemList();
    // Rows above 0 hold the catalogue's names untranslated, so the text can serve as the key
    // again.
    return int(catalogue.count(m_categories.at(category.row()).toStdWString()));
}

QModelIndex CSPickerModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column > 1)
        return QModelIndex();
    if (parent.isValid()) {
        if (parent.internalId() != CategoryId || parent.row() >= m_systems.size())
            return QModelIndex();
        if (row >= m_systems.at(parent.row()).size())
            return QModelIndex();
        // The system in row 3 of category 2 gets internal id 2, from which parent() rebuilds the
        // category's index.
        return createIndex(row, column, quintptr(parent.row()));
    }
    if (column != 0 || row >= m_categories.size())
        return QModelIndex();
    return createIndex(row, 0, CategoryId);
}

QModelIndex CSPickerModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == CategoryId)
        return QModelIndex();
    return createIndex(int(index.internalId()), 0, CategoryId);
}

int CSPickerModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_categories.size();
    // Systems have no children, which ends the tree at the second level.
    if (parent.internalId() != CategoryId || parent.row() >= m_systems.size())
        return 0;
    return m_systems.at(parent.row()).size();
}

int CSPickerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 2 : 1;
}

QVariant CSPickerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    if (index.internalId() == CategoryId)
        return index.row() < m_categories.size() ? QVariant(m_categories.at(index.row())) : QVariant();
    const int category = int(index.internalId());
    // An index kept from before a fill may point past the shorter lists; it gets an empty value
    // instead of reading out of range.
    if (category >= m_systems.size() || index.row() >= m_systems.at(category).size())
        return QVariant();
    const System& system = m_systems.at(category).at(index.row());
    return index.column() == 0 ? system.first : system.second;
}

QVariant CSPickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    if (section == 0)
        return TranslatedCategory("Code");
    if (section == 1)
        return TranslatedCategory("Description");
    return QVariant();
}

} // namespace zyl
