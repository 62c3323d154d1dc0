// Feature sets and selection sets of scripts over the demonstration city
// that plenvia-city imports: the set algebra against ids that sqlite3 and
// ogrinfo compute from the model file on their own, the type errors of the
// combine methods, the id and row callbacks (stop, throw), the text forms,
// and the database's set factories.

#include "JsTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace jstest {
namespace {

using SetScript = DemoCityTest;

// The comma-only form is the same as a script's `join()` and as `sqlIds` gives, so id lists from
// the three sources compare as plain text. An empty list gives an empty string.
QString Join(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// A box inside the city with a few dozen buildings and some roads.
constexpr double BoxMinX = 500150, BoxMinY = 5500150, BoxMaxX = 500450, BoxMaxY = 5500400;

// Gives script source, not a value: the text is pasted into a statement and builds a new box
// wherever it is evaluated. The 'f' format keeps northings such as 5500150.0 in plain digits
// instead of exponent form.
QString ScriptBox()
{
    return QStringLiteral("new vlmr.BBox2d(%1, %2, %3, %4)")
        .arg(BoxMinX, 0, 'f', 1)
        .arg(BoxMinY, 0, 'f', 1)
        .arg(BoxMaxX, 0, 'f', 1)
        .arg(BoxMaxY, 0, 'f', 1);
}

// The polygon of the box as well-known text.
QString BoxWkt()
{
    // Each `arg` call fills every occurrence of its marker, so the four numbers yield five
    // corners. The ring starts at 500150.0 5500150.0, runs along the lower edge first and ends on
    // its starting corner, as a closed polygon ring must.
    return QStringLiteral("POLYGON ((%1 %2, %3 %2, %3 %4, %1 %4, %1 %2))")
        .arg(BoxMinX, 0, 'f', 1)
        .arg(BoxMinY, 0, 'f', 1)
        .arg(BoxMaxX, 0, 'f', 1)
        .arg(BoxMaxY, 0, 'f', 1);
}

// One way of building a set, given twice: as script calls and as an SQL condition that knows
// nothing of the sets. The condition may hold the words BOX, IDS and FIRST, which the test loop
// replaces by real ids.
struct AlgebraCase {
    const char* name;
    const char* script; // statements on the empty Buildings set "s"
    const char* where;  // the SQL condition of the expected ids
};

// Each case starts from a new empty set, runs its combine calls and compares ids, count and
// emptiness with what sqlite3 selects for the matching condition. A new case needs only a row in
// the table, as long as its script works on `s` and uses the globals `b`, `box` and `ids`.
TEST_F(SetScript, AlgebraOfAFeatureSetMatchesTheModelFile)
{
    // The expected ids of the extent cases come from ogrinfo, so the script's spatial query is
    // compared with another implementation and not with itself.
    const QList<qint64> inBox = OgrIdsInBox(path, QStringLiteral("Buildings"), BoxMinX, BoxMinY, BoxMaxX, BoxMaxY);
    // With the ids in ascending order this takes the 41st to the 46th. The explicit ids are read
    // from the table, so the case does not depend on particular id values.
    const QString explicitIds =
        sqlIds(QStringLiteral("SELECT FeatId FROM Buildings ORDER BY FeatId LIMIT 6 OFFSET 40"));
    // Only the size of this list is used. The filter cases below let sqlite3 evaluate the
    // condition again as part of their own query.
    const QString tall = sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 20"));
    // The fixture is what the cases need: a filter, a box and explicit ids
    // that are each neither empty nor the whole class, and overlap.
    ASSERT_GT(inBox.size(), 5);
    ASSERT_LT(inBox.size(), 100);
    // Splitting an empty string gives one empty part, so a query without rows would count as 1
    // here and still fail the check.
    ASSERT_EQ(explicitIds.split(QLatin1Char(',')).size(), 6);
    ASSERT_GT(tall.split(QLatin1Char(',')).size(), 20);
    ASSERT_LT(tall.split(QLatin1Char(',')).size(), 250);

    // These globals stay in the engine for all the cases. The two-argument `arg` fills both
    // markers in one pass, so the inserted box text is not searched for markers again.
    run(QStringLiteral("var b = db.GetClassID('Buildings'); var box = %1; var ids = [%2];")
            .arg(ScriptBox(), explicitIds));
    const QString boxIds = Join(inBox);
    // Single operations come first, then pairs that mix a filter, an extent and explicit ids, then
    // inversions. The conditions "1" and "0" are SQL's constant true and false: the whole class
    // and no row.
    const AlgebraCase cases[] = {
        {"filter", "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20')", "RoofHeight > 20"},
        {"extent", "s.CombineExtent(vlmr.Enums.Set, box, vlmr.Enums.Intersects)", "FeatId IN (BOX)"},
        {"explicit ids", "s.CombineFeatures(vlmr.Enums.Set, ids)", "FeatId IN (IDS)"},
        {"one id", "s.CombineFeature(vlmr.Enums.Add, ids[0])", "FeatId = FIRST"},
        {"union of filter and extent",
         "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20');"
         " s.CombineExtent(vlmr.Enums.Add, box, vlmr.Enums.Intersects)",
         "RoofHeight > 20 OR FeatId IN (BOX)"},
        {"union of ids and filter",
         "s.CombineFeatures(vlmr.Enums.Set, ids); s.CombineFilter(vlmr.Enums.Add, 'RoofHeight > 20')",
         "RoofHeight > 20 OR FeatId IN (IDS)"},
        {"intersection of filter and extent",
         "s.CombineExtent(vlmr.Enums.Set, box, vlmr.Enums.Intersects);"
         " s.CombineFilter(vlmr.Enums.Intersect, 'RoofHeight > 20')",
         "RoofHeight > 20 AND FeatId IN (BOX)"},
        {"intersection of extent and ids",
         "s.CombineExtent(vlmr.Enums.Set, box, vlmr.Enums.Intersects); s.CombineFeatures(vlmr.Enums.Intersect, ids)",
         "FeatId IN (BOX) AND FeatId IN (IDS)"},
        {"difference of filter and ids",
         "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20'); s.CombineFeatures(vlmr.Enums.Remove, ids)",
         "RoofHeight > 20 AND FeatId NOT IN (IDS)"},
        {"invert of a filter", "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20'); s.Invert()",
         "NOT (RoofHeight > 20)"},
        {"invert of ids", "s.CombineFeatures(vlmr.Enums.Set, ids); s.Invert()", "FeatId NOT IN (IDS)"},
        {"invert of the union",
         "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20');"
         " s.CombineExtent(vlmr.Enums.Add, box, vlmr.Enums.Intersects); s.Invert()",
         "NOT (RoofHeight > 20 OR FeatId IN (BOX))"},
        {"all features", "s.AddAllFeatures()", "1"},
        {"clear after a union",
         "s.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20'); s.CombineFeatures(vlmr.Enums.Add, ids); s.Clear()", "0"},
        {"invert twice", "s.CombineExtent(vlmr.Enums.Set, box, vlmr.Enums.Intersects); s.Invert(); s.Invert()",
         "FeatId IN (BOX)"},
    };
    for (const AlgebraCase& c : cases) {
        // Without this, an error recorded in one case would also be reported under the names of
        // the cases after it.
        recorder.clear();
        // The inserted texts are digits and commas, so no replacement can produce a marker for a
        // later one. If the explicit ids began with 41, "FeatId = FIRST" would become "FeatId =
        // 41".
        QString where = QString::fromUtf8(c.where);
        where.replace(QStringLiteral("BOX"), boxIds)
            .replace(QStringLiteral("IDS"), explicitIds)
            .replace(QStringLiteral("FIRST"), explicitIds.section(QLatin1Char(','), 0, 0));
        // Ordered by id, because the comparison is of text and the script sorts its own list the
        // same way.
        const QString expected =
            sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE %1 ORDER BY FeatId").arg(where));
        // The comparator is needed because a script's default sort compares as text and would put
        // 10 before 9. `s` is a global, so the count and emptiness checks below ask the same set
        // that gave the ids.
        const QString got =
            eval(QStringLiteral("var s = db.CreateFeatureSet(b); %1;"
                                " var a = []; s.QueryFeatureIDs(a); a.sort(function (x, y) { return x - y; });"
                                " a.join()")
                     .arg(QString::fromUtf8(c.script)));
        EXPECT_EQ(got, expected) << c.name;
        // The empty result needs its own branch, since splitting an empty string would give 1. The
        // case that ends in `Clear()` takes this branch: no ids, count 0, `QueryIsEmpty()` true.
        const int count = expected.isEmpty() ? 0 : expected.split(QLatin1Char(',')).size();
        // Count and emptiness are separate queries, so both are held against the same expected
        // list as the ids.
        EXPECT_EQ(eval(QStringLiteral("s.QueryCount()")), QString::number(count)) << c.name;
        EXPECT_EQ(eval(QStringLiteral("s.QueryIsEmpty()")),
                  count == 0 ? QStringLiteral("true") : QStringLiteral("false"))
            << c.name;
        // The checks in the loop are EXPECT and not ASSERT, so one failing case does not hide the
        // results of the others.
        EXPECT_TRUE(recorder.errors.isEmpty()) << c.name << ": " << errors().toStdString();
    }
}

// Works through one selection, `sel`, that is built from the box and then changed step by step.
// The order matters: the comparisons with `byBox`, `rest` and `both` need `sel` as first built,
// before the toggling and clearing further down.
TEST_F(SetScript, SelectionAlgebraOverTwoClassesMatchesTheModelFile)
{
    const QList<qint64> buildings = OgrIdsInBox(path, QStringLiteral("Buildings"), BoxMinX, BoxMinY, BoxMaxX, BoxMaxY);
    const QList<qint64> roads = OgrIdsInBox(path, QStringLiteral("Transportation"), BoxMinX, BoxMinY, BoxMaxX, BoxMaxY);
    // Both classes must have features in the box. `buildings.first()` below needs a non-empty
    // list, and an empty one would also make the per-class comparisons pass without showing
    // anything.
    ASSERT_FALSE(buildings.isEmpty());
    ASSERT_FALSE(roads.isEmpty());
    // The helper `ids` asks for one class and also compares the class id handed to the callback. A
    // row reported under another class is dropped, which shows up as a missing id in the
    // comparison.
    run(QStringLiteral("var b = db.GetClassID('Buildings'), r = db.GetClassID('Transportation');"
                       " function ids(sel, cls) { var a = []; sel.QueryFeatures(function (row, c) {"
                       "   if (c == cls) a.push(row.FeatId); }, cls);"
                       "   return a.sort(function (x, y) { return x - y; }).join(); }"));

    // The spatial filter as well-known text reaches every selectable class.
    run(QStringLiteral("var sel = db.CreateSelectionSet();"
                       " sel.CombineSpatialFilter(vlmr.Enums.Set, '%1', vlmr.Enums.Intersects);")
            .arg(BoxWkt()));
    // The two classes are read separately because their ids may coincide. An id means something
    // only together with its class.
    EXPECT_EQ(eval(QStringLiteral("ids(sel, b)")), Join(buildings));
    EXPECT_EQ(eval(QStringLiteral("ids(sel, r)")), Join(roads));
    // Every selectable class takes part: the river too.
    const QList<qint64> water = OgrIdsInBox(path, QStringLiteral("WaterCovers"), BoxMinX, BoxMinY, BoxMaxX, BoxMaxY);
    // The total must be exactly the sum of the three classes, so a feature of any further class in
    // the selection would fail it.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryCount(b), sel.QueryCount(r), sel.QueryCount()].join()")),
              QStringLiteral("%1,%2,%3")
                  .arg(buildings.size())
                  .arg(roads.size())
                  .arg(buildings.size() + roads.size() + water.size()));
    // The data access layer's geometry text serves as well.
    run(QStringLiteral("var sel2 = db.CreateSelectionSet();"
                       " sel2.CombineSpatialFilter(vlmr.Enums.Set, \"GeomFromText('%1')\", vlmr.Enums.Intersects);")
            .arg(BoxWkt()));
    // The inner text carries single quotes, which is why the script literal above uses double
    // quotes.
    EXPECT_EQ(eval(QStringLiteral("ids(sel2, b)")), Join(buildings));

    // The extent form gives the same selection.
    run(QStringLiteral(
            "var byBox = db.CreateSelectionSet(); byBox.CombineExtent(vlmr.Enums.Set, %1, vlmr.Enums.Intersects);")
            .arg(ScriptBox()));
    // Compared inside the script, so a failure shows only "false". The earlier checks on `sel`
    // already tie both sides to the ids from ogrinfo.
    EXPECT_EQ(eval(QStringLiteral("ids(byBox, b) == ids(sel, b) && ids(byBox, r) == ids(sel, r)")),
              QStringLiteral("true"));

    // Sets combine per class: the tall buildings minus those in the box,
    // the roads in the box untouched by a Buildings-only filter.
    run(QStringLiteral("var tall = db.CreateSelectionSet(); tall.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20', b);"
                       " var rest = db.CreateSelectionSet(); rest.CombineSet(vlmr.Enums.Set, tall);"
                       " rest.CombineSet(vlmr.Enums.Remove, sel);"
                       " var both = db.CreateSelectionSet(); both.CombineSet(vlmr.Enums.Set, sel);"
                       " both.CombineSet(vlmr.Enums.Intersect, tall);"));
    // `rest` starts as a copy of `tall` and loses what `sel` holds. Only Buildings is compared,
    // where the result is the tall buildings outside the box.
    EXPECT_EQ(eval(QStringLiteral("ids(rest, b)")),
              sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 20 AND FeatId NOT IN (%1)"
                                    " ORDER BY FeatId")
                         .arg(Join(buildings))));
    // Together with `rest` this splits the tall buildings in two: those in the box here, the
    // others there.
    EXPECT_EQ(eval(QStringLiteral("ids(both, b)")),
              sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 20 AND FeatId IN (%1)"
                                    " ORDER BY FeatId")
                         .arg(Join(buildings))));

    // Toggling, clearing one class, inverting one class.
    const qint64 first = buildings.first();
    // The id is in the selection at this point, so the toggle takes it out. It is the lowest id in
    // the box, as the list from ogrinfo is sorted.
    run(QStringLiteral("sel.ToggleFeature(b, %1);").arg(first));
    // With 30 buildings in the box this expects "false,29": the id is gone and no other feature
    // went with it.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryContains(b, %1), sel.QueryCount(b)].join()").arg(first)),
              QStringLiteral("false,%1").arg(buildings.size() - 1));
    // A second toggle restores the earlier state, so toggling is its own inverse.
    run(QStringLiteral("sel.ToggleFeature(b, %1);").arg(first));
    EXPECT_EQ(eval(QStringLiteral("sel.QueryContains(b, %1)").arg(first)), QStringLiteral("true"));
    run(QStringLiteral("sel.Clear(b);"));
    // Clearing Buildings must leave the roads alone. The query without a class looks at the whole
    // selection and is therefore still not empty.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryIsEmpty(b), sel.QueryCount(r), sel.QueryIsEmpty()].join()")),
              QStringLiteral("true,%1,false").arg(roads.size()));
    // The inversion stays within the class: afterwards the selection holds the roads outside the
    // box.
    run(QStringLiteral("sel.Invert(r);"));
    EXPECT_EQ(eval(QStringLiteral("ids(sel, r)")),
              sqlIds(QStringLiteral("SELECT FeatId FROM Transportation WHERE FeatId NOT IN (%1) ORDER BY FeatId")
                         .arg(Join(roads))));
    // Clear() and Clear(-1) both clear every class.
    run(QStringLiteral("both.Clear(); rest.Clear(-1);"));
    // The last value shows that cleared classes also leave the list of used classes, and do not
    // remain there with empty sets.
    EXPECT_EQ(eval(QStringLiteral("[both.QueryIsEmpty(), rest.QueryIsEmpty(), both.UsedClassIDs.length].join()")),
              QStringLiteral("true,true,0"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Follows one selection through its class lists and the feature set it hands out. The global `fs`
// is created midway and used to the end, so the later checks depend on the earlier ones.
TEST_F(SetScript, SelectableAndUsedClassesAndTheSixteenBitCut)
{
    run(QStringLiteral("var b = db.GetClassID('Buildings'), r = db.GetClassID('Transportation');"
                       " var sel = db.CreateSelectionSet();"));
    // The city feature classes are selectable, the model's own tables not.
    EXPECT_EQ(eval(QStringLiteral("[sel.IsSelectableClassID(b), sel.IsSelectableClassID(db.GetClassID('City')),"
                                  " sel.SelectableClassIDs.indexOf(b) >= 0].join()")),
              QStringLiteral("true,false,true"));
    // Kept as text before the assignment, so that the comparison has the old list to go by.
    const QString selectable = eval(QStringLiteral("sel.SelectableClassIDs.join()"));
    // Writing the property changes nothing; the method does.
    run(QStringLiteral("sel.SelectableClassIDs = [b];"));
    // The assignment also raises no script error, as the check of the recorder at the end of the
    // test shows.
    EXPECT_EQ(eval(QStringLiteral("sel.SelectableClassIDs.join()")), selectable);
    run(QStringLiteral("sel.SetSelectableClassIDs([r, b]);"));
    // The ids were passed as r, b and must come back in ascending order. Which of the two is lower
    // depends on the database, hence the minimum and maximum.
    EXPECT_EQ(eval(QStringLiteral("sel.SelectableClassIDs.join()")),
              eval(QStringLiteral("[Math.min(b, r), Math.max(b, r)].join()")));
    run(QStringLiteral("sel.SetSelectableClassID(r, false);"));
    // Switching off one class of two leaves the other, so the list is the id of Buildings alone.
    EXPECT_EQ(eval(QStringLiteral("sel.SelectableClassIDs.join()")), eval(QStringLiteral("String(b)")));
    // Both classes are made selectable again for the steps below, which work with Buildings and
    // Transportation.
    run(QStringLiteral("sel.SetSelectableClassIDs([b, r]);"));

    // No set for a class until one is asked for with create.
    EXPECT_EQ(eval(QStringLiteral("sel.GetFeatureSet(b)")), QStringLiteral("null"));
    // Asking with create makes Buildings a used class although its set is still empty. Being used
    // therefore means having a set, not having features.
    EXPECT_EQ(eval(QStringLiteral("var fs = sel.GetFeatureSet(b, true); [fs.ClassID == b, fs.QueryIsEmpty(),"
                                  " sel.UsedClassIDs.join() == String(b)].join()")),
              QStringLiteral("true,true,true"));
    // The handed-out set is the selection's own: changes show in both.
    run(QStringLiteral("fs.CombineFeatures(vlmr.Enums.Set, [1, 2, 3]);"));
    // The ids were added through `fs`, but the count is read through the selection. A copy would
    // leave the selection at 0.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryCount(b), sel.QueryContains(b, 2)].join()")), QStringLiteral("3,true"));
    // A class id of 65536 + b reaches the core as b.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryCount(65536 + b), sel.QueryContains(65536 + b, 3)].join()")),
              QStringLiteral("3,true"));
    // Writing is cut in the same way as reading. If r were 7, the call would pass 65543, whose low
    // sixteen bits are 7 again.
    run(QStringLiteral("sel.CombineFeatures(vlmr.Enums.Add, 65536 + r, [1, 2]);"));
    // Two used classes, not three: the large id did not open an entry of its own beside Buildings
    // and Transportation.
    EXPECT_EQ(eval(QStringLiteral("[sel.QueryCount(r), sel.UsedClassIDs.length].join()")), QStringLiteral("2,2"));
    // The set outlives the class's removal from the selection.
    run(QStringLiteral("sel.Clear();"));
    // `fs` still holds its three ids, while the selection no longer has a set for the class. A
    // script's `join` writes null as empty text, which is why the expected string ends in a comma.
    EXPECT_EQ(eval(QStringLiteral("[fs.QueryCount(), sel.GetFeatureSet(b)].join()")), QStringLiteral("3,"));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// A call that must be refused, with the parts of the message it must give. The method name stands
// apart from the call because the message names it without the object.
struct TypeErrorCase {
    const char* call;
    const char* method;
    // A method with two signatures lists both here; `QueryFeatureIDs`, which takes an array or a
    // function, is the example.
    const char* candidates; // the candidate lines after the method name, "|" between two
};

// Each refused call is checked twice: for the exact message and for having left both sets as they
// were. All cases share `fs` and `sel`, so a call that changed one of them would also disturb the
// cases after it.
TEST_F(SetScript, CombineMethodsRefuseWrongArgumentsWithTheirCandidates)
{
    // The starting state that the loop compares with after each call: ids 1, 2, 3 in the feature
    // set and 4, 5 of Buildings in the selection.
    run(QStringLiteral("var b = db.GetClassID('Buildings'); var box = %1;"
                       " var fs = db.CreateFeatureSet(b); fs.CombineFeatures(vlmr.Enums.Set, [1, 2, 3]);"
                       " var sel = db.CreateSelectionSet(); sel.CombineFeatures(vlmr.Enums.Set, b, [4, 5]);")
            .arg(ScriptBox()));
    // The wrong arguments are operation and spatial values out of range, negative ids, null or a
    // wrong kind of object, and geometry text that breaks off. In [5, -1] and [1, -2] a valid id
    // comes first, so the cases also show that a list is refused as a whole and not partly
    // applied.
    const TypeErrorCase cases[] = {
        {"fs.CombineFeature(4, 7)", "CombineFeature", "(zyl.Enums.OperationType, Int64)"},
        {"fs.CombineFeature(-1, 7)", "CombineFeature", "(zyl.Enums.OperationType, Int64)"},
        {"fs.CombineFeatures(vlmr.Enums.Set, 5)", "CombineFeatures", "(zyl.Enums.OperationType, unsigned int array[])"},
        {"fs.CombineFeatures(vlmr.Enums.Set, [5, -1])", "CombineFeatures",
         "(zyl.Enums.OperationType, unsigned int array[])"},
        {"fs.CombineFeatures(9, [5])", "CombineFeatures", "(zyl.Enums.OperationType, unsigned int array[])"},
        {"fs.CombineExtent(vlmr.Enums.Set, null, vlmr.Enums.Intersects)", "CombineExtent",
         "(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)"},
        {"fs.CombineExtent(vlmr.Enums.Set, box, 11)", "CombineExtent",
         "(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)"},
        {"fs.CombineExtent(4, box, vlmr.Enums.Intersects)", "CombineExtent",
         "(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)"},
        {"fs.CombineFilter(4, 'FeatId = 1')", "CombineFilter", "(zyl.Enums.OperationType, Filter)"},
        {"fs.QueryFeatureIDs(5)", "QueryFeatureIDs", "(Int64 array[])|(function(Int64))"},
        {"fs.QueryFeatures([])", "QueryFeatures", "(function(VexaRow, int))"},
        {"sel.CombineFeature(4, b, 7)", "CombineFeature", "(zyl.Enums.OperationType, int, int)"},
        {"sel.CombineFeatures(vlmr.Enums.Add, b, [1, -2])", "CombineFeatures",
         "(zyl.Enums.OperationType, int, unsigned int array[])"},
        {"sel.CombineFeatures(vlmr.Enums.Add, b, 'x')", "CombineFeatures",
         "(zyl.Enums.OperationType, int, unsigned int array[])"},
        {"sel.CombineFilter(5, 'FeatId = 1', b)", "CombineFilter", "(zyl.Enums.OperationType, Filter, int)"},
        {"sel.CombineFilter(5, 'FeatId = 1')", "CombineFilter", "(zyl.Enums.OperationType, Filter, int)"},
        {"sel.CombineExtent(vlmr.Enums.Add, null, vlmr.Enums.Intersects)", "CombineExtent",
         "(zyl.Enums.OperationType, BBox2d, zyl.Enums.VexaSpatialOperations)"},
        {"sel.CombineSpatialFilter(vlmr.Enums.Add, 'POLYGON ((1 2, 3', vlmr.Enums.Intersects)", "CombineSpatialFilter",
         "(zyl.Enums.OperationType, WktGeometry, zyl.Enums.VexaSpatialOperations)"},
        {"sel.CombineSpatialFilter(vlmr.Enums.Add, 'POINT (500200 5500200)', 12)", "CombineSpatialFilter",
         "(zyl.Enums.OperationType, WktGeometry, zyl.Enums.VexaSpatialOperations)"},
        {"sel.CombineSet(vlmr.Enums.Add, null)", "CombineSet", "(zyl.Enums.OperationType, SelectionSet)"},
        {"sel.CombineSet(vlmr.Enums.Add, fs)", "CombineSet", "(zyl.Enums.OperationType, SelectionSet)"},
        {"sel.CombineSet(4, db.CreateSelectionSet())", "CombineSet", "(zyl.Enums.OperationType, SelectionSet)"},
        {"sel.QueryFeatures(5, b)", "QueryFeatures", "(function(VexaRow, int), int)"},
    };
    for (const TypeErrorCase& c : cases) {
        // For `QueryFeatureIDs` the finished text is this heading, then "QueryFeatureIDs(Int64
        // array[])" and "QueryFeatureIDs(function(Int64))" on lines of their own. Every line ends
        // in a line break, the last one too.
        QString expected = QStringLiteral("TypeError: wrong argument type in call to %1; candidates are\n")
                               .arg(QString::fromUtf8(c.method));
        for (const QString& candidate : QString::fromUtf8(c.candidates).split(QLatin1Char('|')))
            expected += QString::fromUtf8(c.method) + candidate + QLatin1Char('\n');
        // A call that is wrongly accepted gives "no error" from `caught` and so fails this
        // comparison as well.
        EXPECT_EQ(caught(QString::fromUtf8(c.call)), expected) << c.call;
        // Nothing changed.
        EXPECT_EQ(eval(QStringLiteral("fs.GetFilter() + ' / ' + sel.ToString()")),
                  eval(QStringLiteral("'FeatId IN (1, 2, 3) / ClassID: ' + b + ' - FeatId IN (4, 5)'")))
            << c.call;
    }
    // An empty array is accepted and hands the core an empty enumeration.
    EXPECT_EQ(caught(QStringLiteral("fs.CombineFeatures(vlmr.Enums.Add, [])")), QStringLiteral("no error"));
    // Adding nothing leaves the three ids in place.
    EXPECT_EQ(eval(QStringLiteral("fs.QueryCount()")), QStringLiteral("3"));
    // A filter the parser rejects reaches the script as the parser's error.
    EXPECT_TRUE(caught(QStringLiteral("fs.CombineFilter(vlmr.Enums.Set, 'RoofHeight >')"))
                    .startsWith(QStringLiteral("VEXA exception: ")));
    // The operation was Set, which replaces the content. The count of 3 shows that a filter that
    // fails to parse does not empty the set first.
    EXPECT_EQ(eval(QStringLiteral("fs.QueryCount()")), QStringLiteral("3"));
}

// Covers the three ways a callback can end: without a value, with false, and by throwing. The
// globals `calls` and `n` are reused from step to step, so each step sets them anew.
TEST_F(SetScript, CallbacksSeeEveryRowOnceStopAndPassTheirErrorOn)
{
    // In ascending order, as the scripts below sort what they collected before joining it.
    const QString tall = sqlIds(QStringLiteral("SELECT FeatId FROM Buildings WHERE RoofHeight > 20 ORDER BY FeatId"));
    run(QStringLiteral("var b = db.GetClassID('Buildings'); var fs = db.CreateFeatureSet(b);"
                       " fs.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20');"
                       " var sel = db.CreateSelectionSet(); sel.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20', b);"));

    // Every row once, with its class id; the result is the count.
    for (const char* call : {"fs.QueryFeatures(f)", "sel.QueryFeatures(f)", "sel.QueryFeatures(f, b)"}) {
        // The parts are joined with semicolons because the id list contains commas itself. The
        // three calls must agree, as `sel` holds the same filter for Buildings only.
        EXPECT_EQ(eval(QStringLiteral("var seen = [], classes = {}; var f = function (row, c) {"
                                      " seen.push(row.FeatId); classes[c] = true; };"
                                      " var n = %1; [n == seen.length, Object.keys(classes).join() == String(b),"
                                      " seen.sort(function (x, y) { return x - y; }).join()].join(';')")
                           .arg(QString::fromUtf8(call))),
                  QStringLiteral("true;true;") + tall)
            << call;
    }
    // The id callback too; undefined lets the enumeration run on.
    EXPECT_EQ(eval(QStringLiteral("var got = []; fs.QueryFeatureIDs(function (id) { got.push(id); });"
                                  " got.sort(function (x, y) { return x - y; }).join()")),
              tall);
    // An array gets the ids behind what it held.
    EXPECT_EQ(eval(QStringLiteral("var a = ['x', 'y']; var n = fs.QueryFeatureIDs(a);"
                                  " [a[0], a[1], a.length - 2 == n, typeof a[2]].join()")),
              QStringLiteral("x,y,true,number"));

    // Returning false stops at that row.
    EXPECT_EQ(
        eval(QStringLiteral("var calls = 0; var n = fs.QueryFeatures(function (row) { ++calls; return calls < 3; });"
                            " [calls, n].join()")),
        QStringLiteral("3,3"));
    // The row whose callback returns false is counted too, so stopping at once gives 1 and not 0.
    EXPECT_EQ(eval(QStringLiteral("calls = 0; n = sel.QueryFeatures(function (row) { ++calls; return false; }, b);"
                                  " [calls, n].join()")),
              QStringLiteral("1,1"));
    // The id callback follows the same rule: one call, result 1.
    EXPECT_EQ(eval(QStringLiteral("calls = 0; n = fs.QueryFeatureIDs(function (id) { ++calls; return false; });"
                                  " [calls, n].join()")),
              QStringLiteral("1,1"));

    // Over two classes the stop ends the whole query, and explicit ids stop
    // as rows do.
    run(QStringLiteral(
        "var two = db.CreateSelectionSet(); two.CombineFeatures(vlmr.Enums.Add, b, [1, 2]);"
        " two.CombineFeatures(vlmr.Enums.Add, db.GetClassID('Transportation'), [1, 2]);"
        " var explicitIds = db.CreateFeatureSet(b); explicitIds.CombineFeatures(vlmr.Enums.Set, [4, 5, 6]);"));
    // The second call returns false. If the stop ended only the current class, the query would go
    // on with the other class and the count would pass 2.
    EXPECT_EQ(eval(QStringLiteral("calls = 0; n = two.QueryFeatures(function (row) { ++calls; return calls < 2; });"
                                  " [calls, n].join()")),
              QStringLiteral("2,2"));
    EXPECT_EQ(
        eval(QStringLiteral("calls = 0; n = explicitIds.QueryFeatureIDs(function (id) { ++calls; return false; });"
                            " [calls, n].join()")),
        QStringLiteral("1,1"));
    run(QStringLiteral("calls = 0;"));
    // The selection spans two classes, so the call count checked next also shows that the throw
    // does not move the query on to the second class.
    EXPECT_EQ(caught(QStringLiteral("two.QueryFeatures(function (row) { ++calls; throw new Error('once'); })")),
              QStringLiteral("Failed to call callback function: Error: once"));
    EXPECT_EQ(eval(QStringLiteral("calls")), QStringLiteral("1"));

    // A throwing callback stops and gives its text to the caller.
    for (const char* call : {"fs.QueryFeatures(function (row) { ++calls; throw new Error('no roofs here'); })",
                             "sel.QueryFeatures(function (row) { ++calls; throw new Error('no roofs here'); })",
                             "fs.QueryFeatureIDs(function (id) { ++calls; throw new Error('no roofs here'); })"}) {
        // Each call starts from zero; otherwise the count of 1 below could hold for the first one
        // only.
        run(QStringLiteral("calls = 0;"));
        // The caller gets a fixed prefix followed by the thrown error as text, including its
        // "Error: " part.
        EXPECT_EQ(caught(QString::fromUtf8(call)),
                  QStringLiteral("Failed to call callback function: Error: no roofs here"))
            << call;
        // One call means that no further row was offered after the throw.
        EXPECT_EQ(eval(QStringLiteral("calls")), QStringLiteral("1")) << call;
    }
    // The script goes on afterwards.
    EXPECT_EQ(eval(QStringLiteral("fs.QueryCount()")), QString::number(tall.split(QLatin1Char(',')).size()));
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

// Compares the text of a set with that of a selection, first empty, then with one class, then with
// two. The two kinds differ when empty: a feature set still gives a filter, a selection gives no
// text.
TEST_F(SetScript, TextFormsOfEmptySingleClassAndTwoClassSets)
{
    run(QStringLiteral("var b = db.GetClassID('Buildings'), r = db.GetClassID('Transportation');"
                       " var fs = db.CreateFeatureSet(b); var sel = db.CreateSelectionSet();"));
    // The core gives an empty set as the filter that matches no id.
    EXPECT_EQ(eval(QStringLiteral("fs.ToString()")), QStringLiteral("Set: FeatId IS NULL"));
    EXPECT_EQ(eval(QStringLiteral("fs.GetFilter()")), QStringLiteral("FeatId IS NULL"));
    // A selection without used classes has no lines to write. A null QString equals an empty one,
    // so the comparison holds for both.
    EXPECT_EQ(eval(QStringLiteral("sel.ToString()")), QString());
    // A class without a set gives empty text here, not the "FeatId IS NULL" of an empty feature
    // set.
    EXPECT_EQ(eval(QStringLiteral("sel.GetFilter(b)")), QString());

    run(QStringLiteral("fs.CombineFilter(vlmr.Enums.Set, 'RoofHeight > 20');"
                       " sel.CombineFeatures(vlmr.Enums.Set, r, [3, 1]);"));
    EXPECT_EQ(eval(QStringLiteral("fs.ToString()")), QStringLiteral("Set: RoofHeight > 20"));
    // The ids were given as 3, 1 and are written in ascending order.
    EXPECT_EQ(eval(QStringLiteral("sel.ToString()")), eval(QStringLiteral("'ClassID: ' + r + ' - FeatId IN (1, 3)'")));

    // Two classes: ascending class ids, one line each, whichever came
    // first.
    run(QStringLiteral("sel.CombineFilter(vlmr.Enums.Add, 'RoofHeight > 20', b);"));
    const QString lines = eval(QStringLiteral("sel.ToString()"));
    // Built in the script because the class ids are known only there, and with them which of the
    // two lines comes first.
    const QString expected = eval(QStringLiteral("var lo = Math.min(b, r), hi = Math.max(b, r);"
                                                 " function line(c) { return 'ClassID: ' + c + ' - ' +"
                                                 "   (c == b ? 'RoofHeight > 20' : 'FeatId IN (1, 3)'); }"
                                                 " line(lo) + '\\n' + line(hi)"));
    EXPECT_EQ(lines, expected);
    // One line break for two lines: it separates them and does not follow the last one.
    EXPECT_EQ(lines.count(QLatin1Char('\n')), 1);
}

// Checks that the factories give independent sets by filling one and finding the other empty. The
// global `s1`, filled with all buildings, is used again for the extent at the end.
TEST_F(SetScript, DatabaseMakesNewSetsOverItsClasses)
{
    EXPECT_EQ(eval(QStringLiteral("var b = db.GetClassID('Buildings'); var s1 = db.CreateFeatureSet(b),"
                                  " s2 = db.CreateFeatureSet(b); s1.AddAllFeatures();"
                                  " [s1 !== s2, s1.ClassID == b, s1.QueryCount(), s2.QueryCount()].join()")),
              QStringLiteral("true,true,%1,0").arg(sql(QStringLiteral("SELECT COUNT(*) FROM Buildings"))));
    // Only `a` is filled, so `c` staying empty shows that two selections of one database share no
    // content.
    EXPECT_EQ(eval(QStringLiteral("var a = db.CreateSelectionSet(), c = db.CreateSelectionSet();"
                                  " a.AddAllFeatures(b); [a !== c, a.QueryCount(b), c.QueryIsEmpty()].join()")),
              QStringLiteral("true,%1,true").arg(sql(QStringLiteral("SELECT COUNT(*) FROM Buildings"))));
    // No set for a class the database does not have, nor over an unopened
    // database; a selection set of an unopened database has no classes.
    EXPECT_EQ(
        eval(QStringLiteral("[db.CreateFeatureSet(999), db.CreateFeatureSet(-1), new vlmr.Db().CreateFeatureSet(b),"
                            " new vlmr.Db().CreateSelectionSet().SelectableClassIDs.length].join()")),
        QStringLiteral(",,,0"));
    // The set's extent is that of its features, as GDAL/OGR reports the
    // layer's extent.
    QProcess ogr;
    // Opens the file read-only and asks for the layer summary, which carries the extent, without
    // listing the features.
    ogr.start(QStringLiteral("ogrinfo"),
              {QStringLiteral("-ro"), QStringLiteral("-so"), path, QStringLiteral("Buildings")});
    ASSERT_TRUE(ogr.waitForFinished(60000));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Extent: \\(([-0-9.]+), ([-0-9.]+)\\) - \\(([-0-9.]+), ([-0-9.]+)\\)"))
            .match(QString::fromUtf8(ogr.readAllStandardOutput()));
    // Also catches an ogrinfo that ran but failed, since its output then has no extent line to
    // match.
    ASSERT_TRUE(m.hasMatch());
    // In the order minimum X, minimum Y, maximum X, maximum Y, which the script's array below
    // repeats so that equal indexes belong together.
    const QStringList indexed = {m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
    const QStringList extent =
        eval(QStringLiteral("var e = s1.QueryExtent(); [e.Min.X, e.Min.Y, e.Max.X, e.Max.Y].join('|')"))
            .split(QLatin1Char('|'));
    ASSERT_EQ(indexed.size(), 4);
    // If the script had failed, its text would not split into four parts. Stopping here keeps the
    // loop from reading past the end of the list.
    ASSERT_EQ(extent.size(), 4);
    // Compared as numbers with a small tolerance, because the two sides print their decimals
    // differently.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(extent[i].toDouble(), indexed[i].toDouble(), 1e-3) << i;
    EXPECT_TRUE(recorder.errors.isEmpty()) << errors().toStdString();
}

} // namespace
} // namespace jstest
