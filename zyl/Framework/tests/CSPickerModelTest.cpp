/*
 * Checks a two-level tree of coordinate systems against the catalogue it is filled from. The top
 * rows are categories, with "All" in row 0, and the rows below them are systems with a code and a
 * description. Most expected counts are computed from the catalogue, so they follow its contents.
 * fill() narrows the rows by search text and by kind, while totalCount() keeps the unfiltered
 * numbers. Because filtering removes categories, row numbers and indexes have to be fetched again
 * after each fill().
 */
#include "WidgetTestFixture.h"

#include "Widgets/CSPickerModel.h"

#include "Enumerators.h"
#include "SRSUtils.h"

#include <QSet>

#include <map>
#include <set>
#include <string>
#include <vector>

using fwtest::WidgetTest;
using zyl::CSPickerModel;
using zyl::SRSUtils;

namespace {

// The order matters: in the unfiltered model, category names[i] stands in row i + 1, after "All".
// The sink appends to the vector it was given.
std::vector<std::wstring> Categories()
{
    std::vector<std::wstring> names;
    zyl::EnumerateIntoStdWStringPushBackContainer<std::vector<std::wstring>> sink(names);
    SRSUtils::GetCategories(sink);
    return names;
}

// Reads the codes from column 0 of the category's children, so it sees what the current filter
// leaves.
QStringList CodesOf(const CSPickerModel& model, int row)
{
    QStringList codes;
    const QModelIndex category = model.index(row, 0);
    for (int i = 0; i < model.rowCount(category); ++i)
        codes << model.index(i, 0, category).data().toString();
    return codes;
}

// Gives -1 for a category that is not listed, which also happens when the filter has emptied it.
// Callers test for > 0, since row 0 is "All".
int RowOf(const CSPickerModel& model, const QString& category)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 0).data().toString() == category)
            return row;
    return -1;
}

// Every code of the catalogue with the given kind.
QSet<QString> CodesOfKind(bool geographic)
{
    // A set, because the catalogue can hold a code once per category. Passing false selects the
    // arbitrary systems, not all those that are not geographic.
    QSet<QString> codes;
    for (const auto& item : SRSUtils::GetCoordinateSystemList())
        if (geographic ? item.second.isGeographic : item.second.isArbitrary)
            codes.insert(QString::fromStdWString(item.second.code));
    return codes;
}

} // namespace

using CSPickerModelTest = WidgetTest;

TEST_F(CSPickerModelTest, TotalsPerCategoryFollowTheCatalogue)
{
    CSPickerModel model;
    const SRSUtils::Catalogue& catalogue = SRSUtils::GetCoordinateSystemList();
    // Guards the comparisons below, which would mean little with an empty catalogue.
    ASSERT_GT(catalogue.size(), 1000u);

    // The catalogue has one entry per category and code, but "All" lists a code once, so its count
    // is that of the distinct codes.
    std::set<std::wstring> distinct;
    for (const auto& item : catalogue)
        distinct.insert(item.second.code);
    const QModelIndex all = model.index(0, 0);
    EXPECT_EQ(all.data().toString(), QStringLiteral("All"));
    EXPECT_EQ(model.totalCount(all), int(distinct.size()));
    EXPECT_EQ(model.rowCount(all), int(distinct.size()));

    // Every catalogue category holds systems, so none is left out unfiltered.
    const std::vector<std::wstring> names = Categories();
    // Has to hold before the loop, which reads names[row - 1] for each row.
    ASSERT_EQ(model.rowCount(), int(names.size()) + 1);
    // The invalid index stands for the root, whose total is the number of categories plus "All".
    EXPECT_EQ(model.totalCount(QModelIndex()), int(names.size()) + 1);
    for (int row = 1; row < model.rowCount(); ++row) {
        const QModelIndex category = model.index(row, 0);
        EXPECT_EQ(category.data().toString(), QString::fromStdWString(names[row - 1]));
        EXPECT_EQ(model.totalCount(category), int(catalogue.count(names[row - 1])));
        EXPECT_EQ(model.rowCount(category), model.totalCount(category));
    }
    // A system has nothing below it, so its total is 0.
    EXPECT_EQ(model.totalCount(model.index(0, 0, all)), 0);
}

TEST_F(CSPickerModelTest, SystemIsListedUnderAllAndItsCategoryAsCodeAndDescription)
{
    CSPickerModel model;
    const int world = RowOf(model, QStringLiteral("World"));
    ASSERT_GT(world, 0);
    for (int row : {0, world}) {
        // findCode looks only below the given category and returns the code cell; the description
        // is its sibling in column 1.
        const QModelIndex found = model.findCode(QStringLiteral("UTM84-32N"), model.index(row, 0));
        ASSERT_TRUE(found.isValid()) << row;
        EXPECT_EQ(found.column(), 0);
        EXPECT_EQ(found.parent(), model.index(row, 0));
        EXPECT_EQ(found.siblingAtColumn(1).data().toString(), QStringLiteral("WGS 84 / UTM zone 32N"));
    }
    // Invalid category: looked up under "All"; codes compare case-sensitively.
    EXPECT_TRUE(model.findCode(QStringLiteral("LL84"), QModelIndex()).isValid());
    EXPECT_FALSE(model.findCode(QStringLiteral("ll84"), QModelIndex()).isValid());
    EXPECT_FALSE(model.findCode(QString(), QModelIndex()).isValid());

    // The root has one column and a category two, so index(0, 1) at the top level is invalid
    // although the header has a title for both columns.
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 2);
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

TEST_F(CSPickerModelTest, CodeInSeveralCategoriesIsListedOnceUnderAll)
{
    // The first code that the catalogue files under two categories.
    std::map<std::wstring, std::wstring> firstDescription;
    std::map<std::wstring, int> filings;
    for (const std::wstring& name : Categories()) {
        const auto range = SRSUtils::GetCoordinateSystemList().equal_range(name);
        for (auto it = range.first; it != range.second; ++it) {
            // emplace does not overwrite, so the description from the first category in catalogue
            // order stays.
            firstDescription.emplace(it->second.code, it->second.description);
            ++filings[it->second.code];
        }
    }
    std::wstring shared;
    // The map is sorted by code, so this picks the lowest code that has several filings.
    for (const auto& item : filings)
        if (item.second > 1) {
            shared = item.first;
            break;
        }
    // Depends on the catalogue's contents, so without such a code the test is skipped and does not
    // fail.
    if (shared.empty())
        GTEST_SKIP() << "the catalogue files every code under one category";
    CSPickerModel model;
    const QString code = QString::fromStdWString(shared);
    EXPECT_EQ(CodesOf(model, 0).count(code), 1);
    const QModelIndex found = model.findCode(code, model.index(0, 0));
    EXPECT_EQ(found.siblingAtColumn(1).data().toString(), QString::fromStdWString(firstDescription[shared]));
    int listed = 0;
    for (int row = 1; row < model.rowCount(); ++row)
        listed += CodesOf(model, row).count(code);
    // Only "All" merges the filings: a code filed under two categories appears once there and
    // twice in the rows after it.
    EXPECT_EQ(listed, filings[shared]);
}

TEST_F(CSPickerModelTest, KindFiltersRemoveSystemsAndEmptyCategoriesButNotTotals)
{
    struct Case {
        bool geographic;
        bool arbitrary;
    };
    const QSet<QString> geographic = CodesOfKind(true);
    const QSet<QString> arbitrary = CodesOfKind(false);
    // Makes sure that each filter has at least one known system to remove.
    ASSERT_TRUE(geographic.contains(QStringLiteral("LL84")));
    ASSERT_TRUE(arbitrary.contains(QStringLiteral("XY-M")));
    CSPickerModel model;
    // Both totals are taken before the first fill(), as the values that filtering must not change.
    const int fullTotal = model.totalCount(model.index(0, 0));
    const int arbitraryRow = RowOf(model, QStringLiteral("Arbitrary X-Y Coordinates"));
    ASSERT_GT(arbitraryRow, 0);
    const int arbitraryTotal = model.totalCount(model.index(arbitraryRow, 0));
    // The combination with both kinds shown is left out, since the new model already starts that
    // way.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        model.fill(QString(), Qt::CaseInsensitive, c.geographic, c.arbitrary);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QStringList codes = CodesOf(model, row);
            // A category without any system left is removed, so the rows that remain all have
            // children.
            EXPECT_FALSE(codes.isEmpty()) << row;
            for (const QString& code : codes) {
                EXPECT_TRUE(c.geographic || !geographic.contains(code)) << code.toStdString();
                EXPECT_TRUE(c.arbitrary || !arbitrary.contains(code)) << code.toStdString();
            }
        }
        EXPECT_EQ(model.totalCount(model.index(0, 0)), fullTotal);
        // Looked up again, because removed categories shift the rows that follow them.
        const int row = RowOf(model, QStringLiteral("Arbitrary X-Y Coordinates"));
        EXPECT_EQ(row > 0, c.arbitrary);
        if (row > 0)
            EXPECT_EQ(model.totalCount(model.index(row, 0)), arbitraryTotal);
        // The lookup follows the filter too: with geographic systems hidden, LL84 is not found,
        // not even under "All".
        EXPECT_EQ(model.findCode(QStringLiteral("LL84"), QModelIndex()).isValid(), c.geographic);
    }
}

TEST_F(CSPickerModelTest, SearchByCodeAndByWordsOfTheDescription)
{
    struct Case {
        const char* search;
        Qt::CaseSensitivity cs;
        const char* expectedCode; // null: nothing listed
    };
    // An EPSG code finds its system although "32632" occurs in neither the code UTM84-32N nor its
    // description. Words are matched separately: "UTM 32N" fits "WGS 84 / UTM zone 32N" despite
    // the "zone" between them. With case respected, "utm zone 32n" fits nothing.
    const Case cases[] = {
        {"EPSG:32632", Qt::CaseInsensitive, "UTM84-32N"},
        {"epsg:32632", Qt::CaseInsensitive, "UTM84-32N"},
        {"LL84", Qt::CaseSensitive, "LL84"},
        {"UTM 32N", Qt::CaseInsensitive, "UTM84-32N"},
        {"utm zone 32n", Qt::CaseInsensitive, "UTM84-32N"},
        {"utm zone 32n", Qt::CaseSensitive, nullptr},
        {"Arbitrary X-Y Coordinates (Meters)", Qt::CaseSensitive, "XY-M"},
        {"no such system anywhere", Qt::CaseInsensitive, nullptr},
    };
    CSPickerModel model;
    for (const Case& c : cases) {
        const QString search = QString::fromLatin1(c.search);
        model.fill(search, c.cs, true, true);
        const QStringList all = CodesOf(model, 0);
        if (!c.expectedCode) {
            // "All" stays as the only row even when the search finds nothing.
            EXPECT_EQ(model.rowCount(), 1) << c.search;
            EXPECT_TRUE(all.isEmpty()) << c.search;
            continue;
        }
        EXPECT_TRUE(all.contains(QString::fromLatin1(c.expectedCode))) << c.search;
        // The other categories list only systems that "All" lists.
        for (int row = 1; row < model.rowCount(); ++row)
            for (const QString& code : CodesOf(model, row))
                EXPECT_TRUE(all.contains(code)) << c.search;
    }
    // A one-word search lists exactly the systems whose code or description
    // holds it.
    model.fill(QStringLiteral("utm"), Qt::CaseInsensitive, true, true);
    const QModelIndex all = model.index(0, 0);
    // Keeps the final comparison from passing with zero on both sides.
    ASSERT_GT(model.rowCount(all), 0);
    int expected = 0;
    QSet<QString> seen;
    for (const auto& item : SRSUtils::GetCoordinateSystemList()) {
        const QString code = QString::fromStdWString(item.second.code);
        // Counts a code once, by its first catalogue entry, to match the single listing under
        // "All".
        if (seen.contains(code))
            continue;
        seen.insert(code);
        if (code.contains(QStringLiteral("utm"), Qt::CaseInsensitive) ||
            QString::fromStdWString(item.second.description).contains(QStringLiteral("utm"), Qt::CaseInsensitive))
            ++expected;
    }
    EXPECT_EQ(model.rowCount(all), expected);
}
