// The model explorer's subsets, highlighting and selection over a real
// model: the buildings of the demonstration city with their roof heights,
// coloured through the view's real highlighting manager and selected in
// the document's real selection set. Message boxes are answered by a
// zero-delay timer.

#include "ModelExplorerTestSupport.h"

#include "Database.h"
#include "DbHandle.h"
#include "Enumerators.h"
#include "IHighlighting.h"
#include "LogCapture.h"
#include "Row.h"
#include "Table.h"
#include "ThemingFactory.h"
#include "ThemingItem.h"
#include "Themings.h"
#include "Utils/SelectionSet.h"
#include "Utils/VexaConversion.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"
#include "Widgets/Theming/ThemingModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using mxtest::ExplorerTest;
using zyl::ModelExplorerModel;

using mxtest::AddSubset;
// Answers the next message box: the answer gets the box (its text is
// recorded) and presses a button. Polls with zero-delay timers until a box
// shows, so it is armed before the call that opens it.
class BoxAnswer {
public:
    explicit BoxAnswer(std::function<QAbstractButton*(QMessageBox*)> press) : m_press(std::move(press)) { poll(); }
    QString text;
    QString title;
    bool shown = false;

private:
    void poll()
    {
        QTimer::singleShot(0, &m_context, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                if (++m_tries < 2000)
                    poll();
                return;
            }
            shown = true;
            text = box->text();
            title = box->windowTitle();
            if (QAbstractButton* button = m_press(box))
                button->click();
            else
                box->reject();
        });
    }
    std::function<QAbstractButton*(QMessageBox*)> m_press;
    int m_tries = 0;
    // The pending timers end with the answer.
    QObject m_context;
};

QAbstractButton* ButtonNamed(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList ChildNames(const QStandardItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 0, parent).data().toString();
    return names;
}

uint32_t Key(const zyl::Color4B& c)
{
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// The pushes of the model explorer to the highlighting manager, as its
// debug lines tell them: "add Buildings [filter]".
QStringList Pushes(const zyltest::LogCapture& log)
{
    QStringList out;
    const std::string marker = "Model explorer highlighting: ";
    for (const zyltest::CapturedEvent& e : log.events()) {
        const size_t at = e.message.find(marker);
        if (at != std::string::npos)
            out << QString::fromStdString(e.message.substr(at + marker.size()));
    }
    return out;
}

// The buildings of the model with their roof heights, and thresholds at
// the quartiles, so that every band holds buildings.
class SubsetTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        if (HasFatalFailure())
            return;
        document = open();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(view && view->getHighlightingManager());
        db = document->City()->Db();
        classId = static_cast<short>(db->GetClassID(L"Buildings"));
        ASSERT_GE(classId, 0);
        {
            vexa::DbHandle connection(db->GetPooledConnection());
            vexa::Table& table = (*static_cast<vexa::Database*>(connection))[classId];
            table.Query(nullptr, nullptr, true);
            while (const vexa::Row* row = table.Next())
                heights[row->ID()] = zyl::vexa2qtVariant((*row)[L"RoofHeight"]).toDouble();
            table.EndQuery();
        }
        ASSERT_GT(heights.size(), 8u);
        std::vector<double> sorted;
        for (const auto& h : heights)
            sorted.push_back(h.second);
        std::sort(sorted.begin(), sorted.end());
        q1 = sorted[sorted.size() / 4];
        q2 = sorted[sorted.size() / 2];
        q3 = sorted[sorted.size() * 3 / 4];
        ASSERT_LT(q1, q2);
        ASSERT_LT(q2, q3);
        buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
        ASSERT_TRUE(buildings.isValid());
    }

    static QString Num(double v) { return QString::number(v, 'g', 17); }
    // The band of a height: 0 up to q1, 1 up to q2, 2 up to q3, 3 above.
    int band(double h) const { return h <= q1 ? 0 : h <= q2 ? 1 : h <= q3 ? 2 : 3; }

    // How many buildings of each band show in each colour.
    std::map<std::pair<int, uint32_t>, int> colours() const
    {
        std::map<zyl::ObjectInfo, zyl::Color4B> map;
        for (const auto& h : heights)
            map[zyl::ObjectInfo(classId, h.first)] = zyl::Color4B(0, 0, 0, 0);
        static_cast<zyl::IHighlighting&>(*view->getHighlightingManager()).getColors(map);
        std::map<std::pair<int, uint32_t>, int> out;
        for (const auto& entry : map)
            ++out[{band(heights.at(entry.first.featureID())), Key(entry.second)}];
        return out;
    }
    int inBand(int b) const
    {
        int n = 0;
        for (const auto& h : heights)
            n += band(h.second) == b;
        return n;
    }
    std::set<int64_t> idsWhere(const std::function<bool(double)>& pass) const
    {
        std::set<int64_t> ids;
        for (const auto& h : heights)
            if (pass(h.second))
                ids.insert(h.first);
        return ids;
    }
    std::set<int64_t> selectedIds(short cls) const
    {
        std::vector<std::pair<short, int64_t>> items;
        zyl::EnumerateIntoPushBackContainer<std::pair<short, int64_t>, decltype(items)> sink(items);
        document->GetSelectionSet()->queryClassFeatureIDs(sink, cls, -1);
        std::set<int64_t> ids;
        for (const auto& i : items)
            ids.insert(i.second);
        return ids;
    }

    zyl::ZylDocument* document = nullptr;
    std::shared_ptr<zyl::Database> db;
    short classId = -1;
    std::map<int64_t, double> heights;
    double q1 = 0, q2 = 0, q3 = 0;
    QModelIndex buildings;
};

// The worked example: subset A (above q1) holds B (above q3) and C (up to
// q2); highlighting all three in one call pushes A without the regions of
// B and C, then C and B with their own paths; the class colour lies under
// them. Switching B off gives its features A's colour back; removing A
// clears C's colours with it.
TEST_F(SubsetTest, TheWorkedHighlightingExample)
{
    const QString a = "RoofHeight > " + Num(q1), b = "RoofHeight > " + Num(q3), c = "RoofHeight <= " + Num(q2);
    const QString pa = a, pb = QStringLiteral("(%1) AND (%2)").arg(a, b),
                  pc = QStringLiteral("(%1) AND (%2)").arg(a, c);
    const QColor colA(200, 0, 0), colB(0, 0, 200), colC(200, 200, 0), colF(0, 200, 0);
    const zyl::Color4B none(0, 0, 0, 0), ka(200, 0, 0, 255), kb(0, 0, 200, 255), kc(200, 200, 0, 255),
        kf(0, 200, 0, 255);
    explorer->itemFromIndex(buildings)->setData(colF, zyl::HighlightColorRole);
    zyl::SubTypeItem* A = AddSubset(explorer->itemFromIndex(buildings), "A", a, 1, colA);
    zyl::SubTypeItem* B = AddSubset(A, "B", b, 1, colB);
    zyl::SubTypeItem* C = AddSubset(A, "C", c, 2, colC);
    ASSERT_EQ(B->vexaExpressionPath(), pb);
    ASSERT_EQ(C->vexaExpressionPath(), pc);
    const QPersistentModelIndex ia = A->index(), ib = B->index(), ic = C->index();
    const int n0 = inBand(0), n1 = inBand(1), n2 = inBand(2), n3 = inBand(3);
    using Counts = std::map<std::pair<int, uint32_t>, int>;
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList pushes;
        Counts expected;
        QList<QPersistentModelIndex> highlighted;
    };
    const QString addA = QStringLiteral("add Buildings [(%1) AND NOT ((%2) OR (%3))]").arg(pa, pb, pc);
    Step steps[] = {
        {"A, B and C in one call",
         [&] {
             explorer->doHighlighting({ia, ib, ic});
         },
         {addA, "add Buildings [" + pc + "]", "add Buildings [" + pb + "]"},
         {{{0, Key(none)}, n0}, {{1, Key(kc)}, n1}, {{2, Key(ka)}, n2}, {{3, Key(kb)}, n3}},
         {ia, ib, ic}},
        {"the class under them",
         [&] { explorer->doHighlighting({buildings}); },
         {"add Buildings []"},
         {{{0, Key(kf)}, n0}, {{1, Key(kc)}, n1}, {{2, Key(ka)}, n2}, {{3, Key(kb)}, n3}},
         {ia, ib, ic, QPersistentModelIndex(buildings)}},
        {"B off",
         [&] { explorer->removeHighlighting({ib}); },
         {"remove Buildings [" + pb + "]", "add Buildings [" + pb + "]",
          QStringLiteral("add Buildings [(%1) AND (%2)]").arg(pb, pa),
          QStringLiteral("add Buildings [(%1) AND (%2)]").arg(pb, pc)},
         {{{0, Key(kf)}, n0}, {{1, Key(kc)}, n1}, {{2, Key(ka)}, n2}, {{3, Key(ka)}, n3}},
         {ia, ic, QPersistentModelIndex(buildings)}},
        {"A removed with C inside",
         [&] { explorer->removeSubset({ia}); },
         {"remove Buildings [" + pa + "]", "add Buildings [" + pa + "]", "remove Buildings [" + pc + "]",
          "add Buildings [" + pc + "]"},
         {{{0, Key(kf)}, n0}, {{1, Key(kf)}, n1}, {{2, Key(kf)}, n2}, {{3, Key(kf)}, n3}},
         {QPersistentModelIndex(buildings)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        zyltest::LogCapture log(zyl::LogLevel::Debug);
        step.act();
        EXPECT_EQ(Pushes(log), step.pushes);
        EXPECT_EQ(colours(), step.expected);
        QList<QModelIndex> expected;
        for (const QPersistentModelIndex& i : step.highlighted)
            expected << i;
        EXPECT_EQ(explorer->highlightedItems(), expected);
    }
    EXPECT_FALSE(ia.isValid());
    EXPECT_EQ(explorer->rowCount(buildings), 0);
}

// The highlighted nodes follow sorting: a subset created (which sorts the
// tree) leaves the list naming the same nodes, and re-applying colours them.
TEST_F(SubsetTest, HighlightedNodesFollowSortingAndColoursFollowEditsAndColourChanges)
{
    const QColor red(200, 0, 0);
    zyl::SubTypeItem* z = AddSubset(explorer->itemFromIndex(buildings), "Zeta", "RoofHeight > " + Num(q1), 1, red);
    zyl::SubTypeItem* inner = AddSubset(z, "Inner", "RoofHeight > " + Num(q3), 1, QColor(0, 0, 200));
    explorer->doHighlighting({inner->index()});
    QModelIndex created;
    explorer->newSubset(created, buildings, "RoofHeight > 0");
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(ChildNames(*explorer, buildings), (QStringList{"Subset", "Zeta"}));
    ASSERT_EQ(explorer->highlightedItems().size(), 1);
    EXPECT_EQ(explorer->highlightedItems().first().data().toString(), "Inner");
    const int n2 = inBand(2), n3 = inBand(3);
    const zyl::Color4B none(0, 0, 0, 0), blue(0, 0, 200, 255), green(0, 200, 0, 255);
    using Counts = std::map<std::pair<int, uint32_t>, int>;
    EXPECT_EQ(
        colours(),
        (Counts{{{0, Key(none)}, inBand(0)}, {{1, Key(none)}, inBand(1)}, {{2, Key(none)}, n2}, {{3, Key(blue)}, n3}}));
    // Editing the outer subset narrows the inner one's path: its colours
    // move with it (the outer subset itself is not highlighted).
    explorer->editSubset(z->index(), "RoofHeight > " + Num(q3 + 1e9));
    EXPECT_EQ(z->vexaExpression(), "RoofHeight > " + Num(q3 + 1e9));
    EXPECT_EQ(
        colours(),
        (Counts{{{0, Key(none)}, inBand(0)}, {{1, Key(none)}, inBand(1)}, {{2, Key(none)}, n2}, {{3, Key(none)}, n3}}));
    explorer->editSubset(z->index(), "RoofHeight > " + Num(q2));
    EXPECT_EQ(
        colours(),
        (Counts{{{0, Key(none)}, inBand(0)}, {{1, Key(none)}, inBand(1)}, {{2, Key(none)}, n2}, {{3, Key(blue)}, n3}}));
    // A new colour of a highlighted node is pushed at once; of one that is
    // off, only stored.
    explorer->setHighlightingColor({inner->index()}, QColor(0, 200, 0));
    EXPECT_EQ(
        colours(),
        (Counts{
            {{0, Key(none)}, inBand(0)}, {{1, Key(none)}, inBand(1)}, {{2, Key(none)}, n2}, {{3, Key(green)}, n3}}));
    explorer->setHighlightingColor({z->index()}, QColor(1, 2, 3));
    EXPECT_EQ(z->data(zyl::HighlightColorRole).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(colours().count({2, Key(none)}), 1u);
    EXPECT_TRUE(readFile().contains("Zeta"));
}

// New subsets, copies and renaming: names, numbers and nested paths.
TEST_F(SubsetTest, SubsetsAreNamedAndNumbered)
{
    QStandardItem* ft = explorer->itemFromIndex(buildings);
    QModelIndex first;
    explorer->newSubset(first, buildings, "RoofHeight > 10");
    ASSERT_TRUE(first.isValid());
    auto subsetAt = [&](const QModelIndex& i) { return dynamic_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(i)); };
    EXPECT_EQ(first.data().toString(), "Subset");
    EXPECT_EQ(subsetAt(first)->subsetPath(), "/1");
    EXPECT_EQ(first.data(zyl::ClassNameRole).toString(), "Buildings");
    EXPECT_FALSE(first.data(zyl::HighlightedRole).toBool());
    QModelIndex nested;
    explorer->newSubset(nested, first, "RoofHeight < 20");
    ASSERT_TRUE(nested.isValid());
    EXPECT_EQ(nested.data().toString(), "Subset");
    EXPECT_EQ(subsetAt(nested)->subsetPath(), "/1/1");
    EXPECT_EQ(subsetAt(nested)->vexaExpressionPath(), "(RoofHeight > 10) AND (RoofHeight < 20)");
    // Beside "Subset" (1) and "Subset (2)" (4): "Subset (3)" numbered 5.
    AddSubset(ft, "Subset (2)", "RoofHeight > 1", 4);
    QModelIndex third;
    explorer->newSubset(third, buildings, "RoofHeight > 2");
    EXPECT_EQ(third.data().toString(), "Subset (3)");
    EXPECT_EQ(third.data(zyl::SubsetIdRole).toULongLong(), 5u);
    EXPECT_EQ(ChildNames(*explorer, buildings), (QStringList{"Subset", "Subset (2)", "Subset (3)"}));
    // No subset below a category.
    QModelIndex none;
    explorer->newSubset(none, buildings.parent(), "RoofHeight > 2");
    EXPECT_FALSE(none.isValid());

    // Copies: "Trees" beside "Trees - Copy" gives "Trees - Copy (2)" at the
    // end, numbered after the largest sibling, nested copies from 1.
    zyl::SubTypeItem* trees = AddSubset(ft, "Trees", "RoofHeight > 3", 9);
    AddSubset(trees, "inner a", "RoofHeight > 4", 4);
    AddSubset(trees, "inner b", "RoofHeight > 5", 7);
    AddSubset(ft, "Trees - Copy", "RoofHeight > 6", 2);
    explorer->copySubset(trees->index());
    const int last = explorer->rowCount(buildings) - 1;
    const QModelIndex copy = explorer->index(last, 0, buildings);
    EXPECT_EQ(copy.data().toString(), "Trees - Copy (2)");
    EXPECT_EQ(copy.data(zyl::SubsetIdRole).toULongLong(), 10u);
    EXPECT_EQ(subsetAt(copy)->vexaExpression(), "RoofHeight > 3");
    EXPECT_EQ(ChildNames(*explorer, copy), (QStringList{"inner a", "inner b"}));
    EXPECT_EQ(subsetAt(explorer->index(1, 0, copy))->subsetPath(), "/10/2");
    EXPECT_TRUE(readFile().contains("Trees - Copy (2)"));

    // Renaming: the same name asks nothing; a sibling's name offers a
    // numbered one (Ok stores it, Cancel keeps the old name); an empty one
    // is refused with a warning.
    struct Case {
        const char* name;
        QString typed;
        QString press; // empty: no box expected
        bool result;
        QString after;
        QString boxText;
    } cases[] = {
        {"same name", "Trees", "", true, "Trees", ""},
        {"free name", "Woods", "", true, "Woods", ""},
        {"taken, cancelled", "Subset", "Cancel", false, "Woods",
         "Do you want to rename \"Subset\" to \"Subset (4)\"?<br>                      There is already a subset with "
         "the same name."},
        {"taken, confirmed", "Subset", "OK", true, "Subset (4)", ""},
        {"empty", "", "OK", false, "Subset (4)", "Subset name can't be empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex node = trees->index();
        BoxAnswer answer([&](QMessageBox* box) { return ButtonNamed(box, c.press.isEmpty() ? "OK" : c.press); });
        EXPECT_EQ(explorer->setData(node, c.typed, Qt::EditRole), c.result);
        EXPECT_EQ(trees->text(), c.after);
        EXPECT_EQ(answer.shown, !c.press.isEmpty());
        if (!c.boxText.isEmpty()) {
            EXPECT_EQ(answer.text, c.boxText);
        }
        if (answer.shown) {
            EXPECT_EQ(answer.title, "Rename Subset");
        }
        QCoreApplication::processEvents();
    }
}

// Removal of several subsets given in any order, a subset and its own
// child among them: everything given goes with what it holds, nothing else.
TEST_F(SubsetTest, SeveralSubsetsAreRemovedInAnyOrder)
{
    QStandardItem* ft = explorer->itemFromIndex(buildings);
    struct Case {
        const char* name;
        QStringList remove;
        QStringList left;
    } cases[] = {
        {"child before parent", {"A1", "C", "A"}, {"B", "D"}},
        {"parent before child", {"A", "A1", "D"}, {"B", "C"}},
        {"rows below first", {"D", "B", "A2"}, {"A", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (ft->rowCount())
            ft->removeRow(0);
        std::map<QString, QStandardItem*> items;
        items["A"] = AddSubset(ft, "A", "RoofHeight > 1", 1);
        items["A1"] = AddSubset(items["A"], "A1", "RoofHeight > 2", 1);
        items["A2"] = AddSubset(items["A"], "A2", "RoofHeight > 3", 2);
        items["B"] = AddSubset(ft, "B", "RoofHeight > 4", 2);
        items["C"] = AddSubset(ft, "C", "RoofHeight > 5", 3);
        items["D"] = AddSubset(ft, "D", "RoofHeight > 6", 4);
        explorer->doHighlighting({items["A1"]->index(), items["C"]->index()});
        QList<QModelIndex> given;
        for (const QString& name : c.remove)
            given << items[name]->index();
        explorer->removeSubset(given);
        EXPECT_EQ(ChildNames(*explorer, buildings), c.left);
        for (const QModelIndex& h : explorer->highlightedItems()) {
            EXPECT_TRUE(h.isValid() && !c.remove.contains(h.data().toString())) << h.data().toString().toStdString();
        }
    }
    // A feature type given among them is never removed.
    explorer->removeSubset({buildings});
    EXPECT_TRUE(explorer->getModelExplorerItemIndex("Buildings", QString()).isValid());
}

// Themes of the removed subsets or of subsets inside them: the question
// names them; Cancel keeps all, "Subset(s) Only" keeps the themes, "All"
// removes both. A theme of "/12" does not depend on "/1".
TEST_F(SubsetTest, RemovingSubsetsAsksAboutTheirThemes)
{
    zyl::DocumentServices::Register<zyl::IThemingModel, zyl::ThemingModel>();
    application->CloseAllDocuments();
    document = open();
    ASSERT_NE(document, nullptr);
    db = document->City()->Db();
    buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    auto themingModel = std::dynamic_pointer_cast<zyl::ThemingModel>(document->Service<zyl::IThemingModel>());
    ASSERT_TRUE(themingModel);
    // Bound again now that the document's view is the active one, whose
    // theme collection the model mirrors.
    themingModel->setModel(document->City());
    const std::shared_ptr<zyl::Themings> themings = view->getThemings();
    ASSERT_TRUE(themings);
    const auto makeTheme = [&](const QString& name, const QString& path) {
        zyl::ThemingConfig config;
        config.themeName = name.toStdWString();
        config.className = L"Buildings";
        config.propertyName = L"RoofHeight";
        config.subsetPath = path.toStdWString();
        config.subsetName = L"subset";
        config.subsetVexaExpr = L"RoofHeight > 1";
        config.numBuckets = 2;
        config.colorPalette = {zyl::Color4B(255, 0, 0, 255), zyl::Color4B(0, 0, 255, 255)};
        themingModel->addTheme(zyl::ThemingFactory::Instance().Create(db, config));
    };
    makeTheme("Deep", "/1/2");
    makeTheme("Other", "/12");
    ASSERT_TRUE(themings->getThemeByName(L"Deep"));
    QStandardItem* ft = explorer->itemFromIndex(buildings);
    struct Case {
        const char* name;
        QString press;
        bool subsetGone;
        bool themeGone;
    } cases[] = {
        {"cancel", "Cancel", false, false},
        {"subsets only", "Subset(s) Only", true, false},
        {"all", "All", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (ft->rowCount())
            ft->removeRow(0);
        QStandardItem* one = AddSubset(ft, "One", "RoofHeight > 1", 1);
        AddSubset(one, "Two", "RoofHeight > 2", 2);
        AddSubset(ft, "Twelve", "RoofHeight > 3", 12);
        BoxAnswer answer([&](QMessageBox* box) { return ButtonNamed(box, c.press); });
        explorer->removeSubset({one->index()});
        QCoreApplication::processEvents();
        ASSERT_TRUE(answer.shown);
        EXPECT_EQ(answer.title, "Remove Subset(s)");
        EXPECT_EQ(answer.text, "Themes exist for the subset(s) you are removing. What would you like to remove?"
                               "                     <br><br><i>Deep</i>");
        EXPECT_EQ(ChildNames(*explorer, buildings).contains("One"), !c.subsetGone);
        EXPECT_EQ(!themings->getThemeByName(L"Deep"), c.themeGone);
        EXPECT_TRUE(themings->getThemeByName(L"Other"));
    }
    // Subsets no theme uses go without a question.
    while (ft->rowCount())
        ft->removeRow(0);
    AddSubset(ft, "Three", "RoofHeight > 3", 3);
    BoxAnswer none([](QMessageBox*) { return nullptr; });
    explorer->removeSubset({explorer->index(0, 0, buildings)});
    QCoreApplication::processEvents();
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(ChildNames(*explorer, buildings), QStringList{});
}

TEST(ProposalKey, MatchesTheExactProposalName)
{
    struct Case {
        QString key, name;
        bool match;
    } cases[] = {
        {"Plan 11766050000", "Plan 1", true},
        {"Plan 101766050000", "Plan 1", false},
        {"Plan 101766050000", "Plan 10", true},
        {"plan 11766050000", "Plan 1", false},
        {"Plan 1176605000x", "Plan 1", false},
        {"Plan 1", "Plan 1", false},
        {"0000000042", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelExplorerModel::IsProposalKeyOf(c.key, c.name), c.match) << c.key.toStdString();
    EXPECT_EQ(ModelExplorerModel::ProposalKey("P", 42), "P0000000042");
    EXPECT_TRUE(ModelExplorerModel::IsProposalKeyOf(ModelExplorerModel::ProposalKey("Plan 1", 1766050000), "Plan 1"));
}

// Removing the subsets of "Plan 1" leaves those of "Plan 10" (and subsets
// nested deeper, which proposals never make).
TEST_F(SubsetTest, ProposalSubsetsAreRemovedByTheirExactName)
{
    explorer->addProposalItems("Plan 10", {{"Buildings", "RoofHeight > 1"}});
    explorer->addProposalItems("Plan 1", {{"Buildings", "RoofHeight > 2"}});
    ASSERT_EQ(explorer->rowCount(buildings), 2);
    const QString key = explorer->index(0, 0, buildings).data(zyl::ProposalKeyRole).toString();
    EXPECT_TRUE(ModelExplorerModel::IsProposalKeyOf(key, "Plan 1"));
    explorer->removeProposalItems("plan 1");
    EXPECT_EQ(explorer->rowCount(buildings), 2);
    explorer->removeProposalItems("Plan 1");
    ASSERT_EQ(ChildNames(*explorer, buildings), QStringList{"\"Plan 10\" proposal filter"});
    explorer->removeProposalItems("Plan 10");
    EXPECT_EQ(explorer->rowCount(buildings), 0);
}

// Selection by categories, classes and subsets, with and without a filter,
// read back from the document's selection set.
TEST_F(SubsetTest, SelectingFillsTheSelectionSet)
{
    QStandardItem* ft = explorer->itemFromIndex(buildings);
    const QModelIndex tall = AddSubset(ft, "Tall", "RoofHeight > " + Num(q3), 1)->index();
    const QModelIndex low = AddSubset(ft, "Low", "RoofHeight <= " + Num(q1), 2)->index();
    const QModelIndex broken = AddSubset(ft, "Broken", "RoofHeight >>> (", 3)->index();
    const QModelIndex empty = AddSubset(ft, "Empty", "", 4)->index();
    const QModelIndex category = buildings.parent();
    const QString above = "RoofHeight > " + Num(q2);
    std::set<int64_t> all = idsWhere([](double) { return true; });
    struct Case {
        const char* name;
        QList<QModelIndex> nodes;
        QString filter;
        std::set<int64_t> expected;
    } cases[] = {
        {"class", {buildings}, "", all},
        {"class with filter", {buildings}, above, idsWhere([&](double h) { return h > q2; })},
        {"two subsets", {tall, low}, "", idsWhere([&](double h) { return h > q3 || h <= q1; })},
        {"two subsets with filter", {low, tall}, above, idsWhere([&](double h) { return h > q3; })},
        {"class and its subset", {tall, buildings}, "", all},
        {"category and a subset", {low, category}, "", all},
        {"unparsable subset left out", {broken, tall, empty}, "", idsWhere([&](double h) { return h > q3; })},
        {"nothing", {}, "", {}},
        {"unparsable filter changes nothing", {buildings}, "RoofHeight >>> (", idsWhere([&](double h) {
             return h > q3;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        explorer->select({tall}, QString()); // something selected before
        explorer->select(c.nodes, c.filter);
        EXPECT_EQ(selectedIds(classId), c.expected);
    }
    // A category selects every selectable class in it, whole.
    explorer->select({category}, QString());
    for (int r = 0; r < explorer->rowCount(category); ++r) {
        const QString name = explorer->index(r, 0, category).data(zyl::ClassNameRole).toString();
        const short id = static_cast<short>(db->GetClassID(name.toStdWString()));
        if (id < 0 || !document->GetSelectionSet()->isSelectableClassID(id))
            continue;
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Table& table = (*static_cast<vexa::Database*>(connection))[id];
        std::set<int64_t> rows;
        table.Query(nullptr, nullptr, true);
        while (const vexa::Row* row = table.Next())
            rows.insert(row->ID());
        table.EndQuery();
        EXPECT_EQ(selectedIds(id), rows) << name.toStdString();
    }
    // A locked class selects nothing, subsets included.
    explorer->setData(buildings.sibling(buildings.row(), 3), Qt::Unchecked, Qt::CheckStateRole);
    explorer->select({buildings, tall}, QString());
    EXPECT_TRUE(selectedIds(classId).empty());
}

} // namespace
