/*
 * Checks how selecting and deleting features in a document shows up in the database, the Qt
 * signals and the highlighting of its views. The tests build a small model file, open it through
 * the DocumentTest base and pick features by id, by filter text or by name. Where recolouring is
 * at stake, a RecordingContext hooked to a view counts single object updates and whole-layer
 * refreshes, and is reset just before the step under test. The deletion tests compare row counts,
 * signals and generator calls from before and after. Tests that need special names or a trigger
 * write them into the file through SQLite before the document opens it.
 */
#include "DocumentTestSupport.h"

#include "Tools/MarkupSelector.h"
#include "Utils/SelectionSet.h"

#include "DatabaseObject.h"
#include "LogCapture.h"
#include "VexaFilter.h"
#include "VexaPtr.h"

#include <sqlite3.h>

#include <vector>

using doctest::DocumentTest;
using doctest::ModelContent;
using doctest::RecordingContext;

namespace {

// Selects the features of a class that match the filter text, replacing
// that class's selection.
void Select(zyl::api::SelectionSet& selection, short classID, const wchar_t* filterText,
            zyl::api::FeatureSet::OperationType op = zyl::api::FeatureSet::Set)
{
    // The op decides what becomes of features already selected. With the default Set they give way
    // to the matches; with Add, as in the markup test, ids 1 and 2 stay and id 3 joins them.
    VexaPtr<VexaFilter> filter(VexaFilter::Parse(filterText));
    selection.combineFilter(op, filter.get(), classID);
}

int64_t Count(const std::shared_ptr<zyl::Database>& db, const wchar_t* className)
{
    // Counts rows in the database, not selected features. The null filter takes in the whole
    // class, so 6 buildings with 2 deleted give 4.
    zyl::DatabaseObject object(db, className);
    return object.queryCount(nullptr);
}

int64_t SelectedCount(const zyl::api::SelectionSet& selection, short classID)
{
    return selection.queryCount(classID, -1);
}

} // namespace

class SelectionTest : public DocumentTest {
protected:
    // Opens a generated model (one layer over buildings and markups), so
    // that a whole-class recolour refreshes exactly one layer.
    zyl::ZylDocument* openWith(const QString& name, ModelContent content)
    {
        // The content came in by value, so setting the layer here leaves the caller's copy as it
        // was. It has to happen before makeModel writes the file.
        content.layer = true;
        zyl::ZylDocument* document = open(makeModel(name, content));
        // A failed open is handed on as null with no view touched, which is why callers assert on
        // the result before they use it.
        if (document)
            attach(document->ViewAt(0), first);
        return document;
    }
    static void attach(zyl::ZylView* view, RecordingContext& context)
    {
        // The reset comes after the context is set, so that updates caused by hooking it up do not
        // count in the test.
        view->getHighlightingManager()->setGraphicsContext(&context);
        context.reset();
    }
    short classID(zyl::ZylDocument* document, const wchar_t* name) const
    {
        // The selection calls take class ids as short, hence the narrowing in one place.
        return static_cast<short>(document->City()->Db()->GetClassID(name));
    }

    // The context of the document's first view, hooked up by openWith. The other one stays idle
    // unless a test adds a second view and attaches it.
    RecordingContext first;
    RecordingContext second;
};

TEST_F(SelectionTest, WrapperAnnouncesChangesOverAllClassesAsSignals)
{
    zyl::ZylDocument* document = openWith("Signals", {5});
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    ASSERT_TRUE(selection);
    // Both signals write into one list, tagged 'w' for the announcement and 'c' for the change, so
    // the list proves their order as well as their number and class id.
    std::vector<std::pair<char, int>> events;
    QObject::connect(selection.get(), &zyl::SelectionSet::SelectionWillChange,
                     [&](int c) { events.emplace_back('w', c); });
    QObject::connect(selection.get(), &zyl::SelectionSet::SelectionChanged,
                     [&](int c) { events.emplace_back('c', c); });

    // Nothing selected: clearing changes nothing and announces nothing.
    selection->clear(-1);
    EXPECT_TRUE(events.empty());
    const short buildings = classID(document, L"Buildings");
    Select(*selection, buildings, L"FeatId <= 2");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair('w', static_cast<int>(buildings)));
    EXPECT_EQ(events[1], std::make_pair('c', static_cast<int>(buildings)));
    events.clear();
    // Now two buildings are selected, so the same call that was silent above announces itself. It
    // reports -1 once for all classes, not the id of the class that lost its features.
    selection->clear(-1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::make_pair('w', -1));
    EXPECT_EQ(events[1], std::make_pair('c', -1));

    // The core part is reached through the meta-object.
    EXPECT_EQ(selection->qt_metacast("zyl::api::SelectionSet"), static_cast<zyl::api::SelectionSet*>(selection.get()));
    EXPECT_EQ(qobject_cast<zyl::ICommandActionTarget*>(document), static_cast<zyl::ICommandActionTarget*>(document));
}

TEST_F(SelectionTest, FewerThanAHundredFeaturesAreRecolouredOneByOne)
{
    // With 150 buildings, filters on FeatId can stop just below and just at a hundred: 99 gives 99
    // single updates, 100 gives one layer refresh and no single update.
    zyl::ZylDocument* document = openWith("Hundred", {150});
    ASSERT_NE(document, nullptr);
    const short buildings = classID(document, L"Buildings");
    zyl::SelectionSet& selection = *document->GetSelectionSet();
    struct Case {
        const wchar_t* filter;
        int objectUpdates;
        int layerRefreshes;
    };
    // Each case starts from an empty selection.
    const Case cases[] = {
        {L"FeatId <= 99", 99, 0},
        {L"FeatId <= 100", 0, 1},
        {L"FeatId <= 1", 1, 0},
    };
    for (const Case& c : cases) {
        // The clear recolours what the previous case selected, so the counters are reset after it.
        // In the other order the second case would also count the work of deselecting 99 features.
        selection.clear(-1);
        first.reset();
        Select(selection, buildings, c.filter);
        EXPECT_EQ(first.objectUpdates, c.objectUpdates);
        EXPECT_EQ(first.layerRefreshes, c.layerRefreshes);
    }
    // Deselecting a class of 150 recolours the whole class, though nothing
    // is selected afterwards.
    Select(selection, buildings, L"FeatId <= 150");
    // Drops the refresh that selecting all 150 has just caused, leaving the one from the clear.
    // The amount of work follows from the features remembered before the change, as none are left
    // after it.
    first.reset();
    selection.clear(buildings);
    EXPECT_EQ(first.objectUpdates, 0);
    EXPECT_EQ(first.layerRefreshes, 1);
}

TEST_F(SelectionTest, AccumulatedAnnouncementsRecolourTheWholeClass)
{
    zyl::ZylDocument* document = openWith("Accumulated", {80});
    ASSERT_NE(document, nullptr);
    const short buildings = classID(document, L"Buildings");
    Select(*document->GetSelectionSet(), buildings, L"FeatId <= 60");
    // The selection above has already recoloured 60 features. From here on the signals are emitted
    // by hand and the selection itself stays at 60.
    first.reset();
    // Two announcements of 60 remembered features each: 120 pairs.
    emit document->SelectionWillChange(buildings);
    emit document->SelectionWillChange(buildings);
    // The change works off what the announcements have gathered. The same 60 features were
    // remembered twice and are not merged, so 120 entries pass the limit of a hundred and the
    // layer is refreshed.
    emit document->SelectionChanged(buildings);
    EXPECT_EQ(first.objectUpdates, 0);
    EXPECT_EQ(first.layerRefreshes, 1);
    // The array is emptied by the change: one announcement is 60 again.
    first.reset();
    emit document->SelectionWillChange(buildings);
    emit document->SelectionChanged(buildings);
    // 60 remembered and 60 still selected make 120 single updates without a layer refresh. The
    // limit therefore does not apply to the sum of the features before and after.
    EXPECT_EQ(first.objectUpdates, 120);
    EXPECT_EQ(first.layerRefreshes, 0);
}

TEST_F(SelectionTest, EveryViewRecoloursThePreviouslySelectedFeatures)
{
    zyl::ZylDocument* document = openWith("TwoViews", {20});
    ASSERT_NE(document, nullptr);
    auto* view = new doctest::TestView();
    ASSERT_TRUE(window->AddDocumentView(document, view));
    // Adding a view the document already has is refused and leaves the count at 2, so one view
    // cannot be recoloured twice for one change.
    ASSERT_TRUE(document->AddView(view));
    EXPECT_FALSE(document->AddView(view));
    EXPECT_EQ(document->ViewCount(), 2);
    attach(view, second);
    const short buildings = classID(document, L"Buildings");
    Select(*document->GetSelectionSet(), buildings, L"FeatId <= 5");
    first.reset();
    second.reset();
    // Of 20 buildings this takes 18, 19 and 20. They share no id with the old selection of 1 to 5,
    // so the two groups simply add up in each context.
    Select(*document->GetSelectionSet(), buildings, L"FeatId > 17");
    // Five before and three after, in both views.
    EXPECT_EQ(first.objectUpdates, 8);
    EXPECT_EQ(second.objectUpdates, 8);
    // Each view got the selection colour of type 1.
    EXPECT_EQ(view->getHighlightingManager()->getSelectionColor(), zyl::Color4B(255, 255, 16, 112));
}

TEST_F(SelectionTest, ScriptSelectionReportsBadExpressionsAndUnknownProperties)
{
    // Twelve buildings, none with an external id, and two markups. A script filter is tried on the
    // selectable classes together, so FeatId <= 10 takes ten buildings and both markups.
    zyl::ZylDocument* document = openWith("Script", {12, {}, {L"m1", L"m2"}});
    ASSERT_NE(document, nullptr);
    zyl::SelectionSet& selection = *document->GetSelectionSet();
    const short buildings = classID(document, L"Buildings");

    QStringList messages;
    EXPECT_TRUE(document->DoScriptSelection("FeatId <= 10", messages));
    EXPECT_EQ(SelectedCount(selection, buildings), 10);
    EXPECT_EQ(SelectedCount(selection, classID(document, L"Markups")), 2);

    // A filter that does not parse keeps the selection and says why.
    messages.clear();
    EXPECT_FALSE(document->DoScriptSelection("FeatId <= <= 3", messages));
    EXPECT_EQ(SelectedCount(selection, buildings), 10);
    EXPECT_EQ(SelectedCount(selection, classID(document, L"Markups")), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Invalid VEXA expression: ")) << messages[0].toStdString();

    int selectable = 0;
    // Counts the ids handed to it in a variable of the test, through the reference. The test needs
    // the number because the messages below come one per selectable class.
    struct CountIds : zyl::IEnumerate<short> {
        int& n;
        explicit CountIds(int& target) : n(target) {}
        bool operator()(const short&) override
        {
            ++n;
            return true;
        }
    } counter(selectable);
    selection.getSelectableClassIDs(counter);
    // With no selectable class the summary would be the sole message, and the check of messages[0]
    // further down would look at the wrong text.
    ASSERT_GT(selectable, 0);
    messages.clear();
    EXPECT_FALSE(document->DoScriptSelection("NoSuchProperty = 1", messages));
    EXPECT_EQ(SelectedCount(selection, buildings), 10) << "a filter that fits no class keeps the selection";
    // Each selectable class reports that it lacks the property, and one closing line says that no
    // class was left. Three selectable classes would give four messages.
    ASSERT_EQ(messages.size(), selectable + 1);
    EXPECT_TRUE(messages[0].contains("property not found: NoSuchProperty")) << messages[0].toStdString();
    EXPECT_EQ(messages.last(), QString("No selectable feature classes where filter can be applied to."));
}

// The names of the buildings of a model file, one per building in id order.
void NameBuildings(const QString& model, const QStringList& names)
{
    // Works on its own SQLite connection and is called before the document opens the file. A
    // failed ASSERT leaves this helper but not the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(model.toUtf8().constData(), &db), SQLITE_OK);
    for (int i = 0; i < names.size(); ++i) {
        sqlite3_stmt* statement = nullptr;
        // The name is bound, not pasted into the statement, so the quote in O'Neill House needs no
        // escaping.
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE Buildings SET Name = ? WHERE FeatId = ?", -1, &statement, nullptr),
                  SQLITE_OK);
        const QByteArray name = names[i].toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the statement does not
        // depend on how long the local name lives.
        sqlite3_bind_text(statement, 1, name.constData(), -1, SQLITE_TRANSIENT);
        // List positions start at 0 and feature ids at 1: names[2], "Hall 2", goes to FeatId 3.
        sqlite3_bind_int64(statement, 2, i + 1);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so this catches SQL errors but
        // not a list with more names than buildings.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

TEST_F(SelectionTest, ANameOrIdSelectsWhatHoldsItAndNoTextOfItIsReadAsAFilter)
{
    const QString model = makeModel("Names", {6, {}, {}});
    NameBuildings(model, {"Town Hall", "O'Neill House", "Hall 2", "Tower", "town hall annex", "Building 6"});
    zyl::ZylDocument* document = open(model);
    ASSERT_NE(document, nullptr);
    zyl::SelectionSet& selection = *document->GetSelectionSet();
    const short buildings = classID(document, L"Buildings");

    EXPECT_TRUE(zyl::ZylDocument::IsFilterText("Name = 'Tower'"));
    // A condition needs a property, an operator and a value. A bare word or number is none, nor is
    // "Name =", which lacks its value.
    for (const char* text : {"Town Hall", "42", "O'Neill", "Name =", ""})
        EXPECT_FALSE(zyl::ZylDocument::IsFilterText(text)) << text;

    struct Case {
        const char* text;
        int64_t found;
    };
    const Case cases[] = {
        {"town hall", 2},       // either letter case
        {"O'Neill", 1},         // a quote is a letter
        {"6", 1},               // the id, or a name that holds it
        {"2", 2},               // id 2 and "Hall 2"
        {"Hall' OR 1=1 --", 0}, // never a filter
        {"T_wer", 1},           // LIKE's one character
    };
    for (const Case& c : cases) {
        QStringList messages;
        selection.clear(-1);
        // Building 5 is the known selection before each search. A hit replaces it, as "O'Neill"
        // does with building 2; a miss must leave exactly this one feature selected.
        selection.combineFeature(zyl::api::FeatureSet::Set, buildings, 5);
        EXPECT_EQ(document->DoNameSelection(c.text, messages), c.found) << c.text;
        EXPECT_EQ(SelectedCount(selection, buildings), c.found ? c.found : 1)
            << c.text << ": nothing found keeps the selection";
        // There is a message exactly when nothing was found. The case "Hall' OR 1=1 --" must end
        // here with 0 hits: read as SQL it would match all six buildings.
        EXPECT_EQ(messages.isEmpty(), c.found > 0) << c.text;
    }

    // The argument caps the list. Of the six names in alphabetical order the first three come
    // back, whatever is selected: the last case above left Tower selected, and it is not among
    // them.
    const QStringList names = document->SelectableFeatureNames(3);
    EXPECT_EQ(names, QStringList({"Building 6", "Hall 2", "O'Neill House"})) << names.join('|').toStdString();
}

TEST_F(SelectionTest, MarkupSelectorFollowsExternalIds)
{
    // Buildings 1 to 3 share b1, 4 and 5 share b2, and 6 has no external id. Markups 1 and 2
    // belong to b1 and 3 to b2, while b9 of markup 4 matches no building.
    ModelContent content{6, {L"b1", L"b1", L"b1", L"b2", L"b2"}, {L"b1", L"b1", L"b2", L"b9"}};
    zyl::ZylDocument* document = openWith("Links", content);
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database>& db = document->City()->Db();
    const short buildings = classID(document, L"Buildings");
    const short markups = classID(document, L"Markups");
    const zyl::MarkupSelector selector(db);

    // The feature itself is counted: building 1 gives 3 for ids 1, 2 and 3. Building 6 has no
    // external id and so gives 0, not 1.
    EXPECT_EQ(selector.GetNumberOfSiblings(buildings, 1), 3);
    EXPECT_EQ(selector.GetNumberOfSiblings(buildings, 4), 2);
    EXPECT_EQ(selector.GetNumberOfSiblings(buildings, 6), 0);

    zyl::api::SelectionSet scratch(db, nullptr);
    selector.SelectSiblings(scratch, buildings, 2, false);
    EXPECT_EQ(SelectedCount(scratch, buildings), 3);
    EXPECT_TRUE(scratch.queryIsEmpty(markups));

    // Two of three siblings selected: no markup; all three: both markups.
    zyl::api::SelectionSet partial(db, nullptr);
    Select(partial, buildings, L"FeatId <= 2");
    selector.SelectMarkup(partial);
    EXPECT_TRUE(partial.queryIsEmpty(markups));
    Select(partial, buildings, L"FeatId = 3", zyl::api::FeatureSet::Add);
    selector.SelectMarkup(partial);
    EXPECT_EQ(SelectedCount(partial, markups), 2);

    // Features of an imported source have no siblings and no markups.
    {
        // One object serves both rows: queryAndRead fills it from the row with that id, and update
        // writes it back with the new source id.
        zyl::Building building(db);
        ASSERT_TRUE(building.queryAndRead(4));
        building.setDataSourceID(L"{0b9d6c2e-1111-4222-8333-944455556666}");
        ASSERT_TRUE(building.update());
        ASSERT_TRUE(building.queryAndRead(5));
        // Both buildings get the same source id, so they still agree in source and external id. It
        // is having a source at all that ends the link, not a difference between the two.
        building.setDataSourceID(L"{0b9d6c2e-1111-4222-8333-944455556666}");
        ASSERT_TRUE(building.update());
    }
    // The same selector answered 2 for this building earlier, so its answer follows the rows as
    // they are at the time of the call.
    EXPECT_EQ(selector.GetNumberOfSiblings(buildings, 4), 0);
    zyl::api::SelectionSet imported(db, nullptr);
    Select(imported, buildings, L"FeatId >= 4 AND FeatId <= 5");
    selector.SelectMarkup(imported);
    EXPECT_TRUE(imported.queryIsEmpty(markups));

    // A feature with its markups replaces the selection; a markup without
    // asset type adds itself.
    zyl::api::SelectionSet both(db, nullptr);
    // Building 6 is selected to show that it goes: afterwards the set holds buildings 1, 2 and 3
    // and the two markups of b1.
    Select(both, buildings, L"FeatId = 6");
    selector.SelectFeaturesAndMarkup(both, buildings, 1);
    EXPECT_EQ(SelectedCount(both, buildings), 3);
    EXPECT_FALSE(both.queryContains(buildings, 6));
    EXPECT_EQ(SelectedCount(both, markups), 2);
    zyl::api::SelectionSet single(db, nullptr);
    selector.SelectFeatures(single, markups, 4, true);
    EXPECT_EQ(SelectedCount(single, markups), 1);
    EXPECT_TRUE(single.queryContains(markups, 4));
}

TEST_F(SelectionTest, DeleteSelectionTakesLinkedMarkupsAndRegeneratesOnce)
{
    // Buildings 1 and 2 are all that carry b1, so deleting them takes markup 1 along. Markup 2
    // keeps its b2 buildings, and b3 of markup 3 belongs to none.
    ModelContent content{6, {L"b1", L"b1", L"b2", L"b2", L"b2"}, {L"b1", L"b2", L"b3"}};
    zyl::ZylDocument* document = openWith("Delete", content);
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database> db = document->City()->Db();
    const short buildings = classID(document, L"Buildings");
    const short markups = classID(document, L"Markups");
    std::vector<int> changed;
    QObject::connect(document, &zyl::ZylDocument::FeaturesChanged, [&](int c) { changed.push_back(c); });
    const auto modified = doctest::CountSignal(document, &zyl::ZylDocument::Modified);
    // Generating and refreshing are added up because the test asks how often tiles were redone,
    // not by which call. Work done while opening is in this starting value.
    const int generationsBefore = generator.generateCalls + generator.refreshCalls;

    // The user says no: nothing happens.
    Select(*document->GetSelectionSet(), buildings, L"FeatId <= 2");
    application->answer = QMessageBox::No;
    EXPECT_FALSE(document->DeleteSelection());
    EXPECT_EQ(Count(db, L"Buildings"), 6);

    // The refusal must have kept the selection, as the same two buildings are deleted now without
    // being selected again.
    application->answer = QMessageBox::Yes;
    EXPECT_TRUE(document->DeleteSelection());
    EXPECT_EQ(Count(db, L"Buildings"), 4);
    EXPECT_EQ(Count(db, L"Markups"), 2);
    // The order in which the classes report is left open. Sorting the list and building the
    // expected one with min and max also avoids relying on which class has the lower id.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<int>{std::min(buildings, markups), std::max(buildings, markups)}));
    // Two classes changed, yet the tiles are redone once and the document reports itself modified
    // once.
    EXPECT_EQ(generator.generateCalls + generator.refreshCalls - generationsBefore, 1);
    EXPECT_TRUE(document->GetSelectionSet()->queryIsEmpty(-1));
    EXPECT_EQ(*modified, 1);
    EXPECT_TRUE(application->questions.last().startsWith("Delete Selected Features: "));
}

// A class that cannot be deleted leaves every class as it was: the delete
// runs in one transaction.
TEST_F(SelectionTest, FailedDeleteDeletesNothing)
{
    zyltest::LogCapture log;
    ModelContent content{3, {L"b1", L"b1"}, {L"b1", L"b2"}};
    // Set by hand because openWith would open the model at once, and the trigger has to be in the
    // file first.
    content.layer = true;
    const QString path = makeModel("Guarded", content);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw,
                               "CREATE TRIGGER keep_buildings BEFORE DELETE ON Buildings "
                               "BEGIN SELECT RAISE(ABORT, 'buildings are kept'); END;",
                               nullptr, nullptr, &error),
                  SQLITE_OK);
        // SQLite allocates the error text, so SQLite has to free it. After a success the pointer
        // is still null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(raw);
    }
    zyl::ZylDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database> db = document->City()->Db();
    const short buildings = classID(document, L"Buildings");
    std::vector<int> changed;
    QObject::connect(document, &zyl::ZylDocument::FeaturesChanged, [&](int c) { changed.push_back(c); });
    const int generationsBefore = generator.generateCalls + generator.refreshCalls;

    Select(*document->GetSelectionSet(), buildings, L"FeatId <= 2");
    EXPECT_FALSE(document->DeleteSelection());
    EXPECT_EQ(Count(db, L"Buildings"), 3);
    // Both b1 buildings are selected, so markup 1 is due to go with them. RAISE(ABORT) undoes just
    // its own statement, so a markup deleted earlier comes back through the rollback of the
    // transaction.
    EXPECT_EQ(Count(db, L"Markups"), 2);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(generator.generateCalls + generator.refreshCalls, generationsBefore);
    // The log line shows that the delete was tried and failed. A user's refusal would also return
    // false and leave the rows alone.
    EXPECT_TRUE(log.contains("The selected features were not deleted"));
}
