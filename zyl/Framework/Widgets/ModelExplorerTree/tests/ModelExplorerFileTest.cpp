// The model explorer over a real model: the tree built from the schema, the
// file "ModelExplorer.xml" written, read back and refused, and the switches
// pushed to the active view's graphics context and the document's
// selection set.

#include "ModelExplorerTestSupport.h"

#include "Database.h"
#include "DbHandle.h"
#include "IHighlighting.h"
#include "LogCapture.h"
#include "Row.h"
#include "Table.h"
#include "RunProgram.h"
#include "Utils/SchemaUtil.h"
#include "Utils/SelectionSet.h"
#include "Utils/VexaConversion.h"
#include "Widgets/ModelExplorerTree/CategoryItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerSerializerDeserializer.h"
#include "Widgets/ModelExplorerTree/SubTypeItem.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace {

using mxtest::ExplorerTest;
using zyl::ModelExplorerModel;

// The schema test looks up each class's type here and expects the answer to agree with two things:
// whether the class sits in the layer category, and its LayerControlledRole.
const std::set<int> kLayerTypes = {101, 201, 202, 205, 206};

// Every node with its settings, depth first, one line each.
void Dump(const QStandardItemModel& model, const QModelIndex& parent, const QString& indent, QStringList& out)
{
    // Rows are visited in model order and a node's line precedes those of its children, so two
    // dumps are equal only if order and nesting match as well as the settings. A comparison
    // therefore needs both trees sorted the same way.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, zyl::NameColumn, parent);
        // dynamic_cast yields null for an item of another type. Its line then shows an empty icon
        // path and expression instead of failing here.
        const auto* item = dynamic_cast<const zyl::AModelExplorerItem*>(
            static_cast<const QStandardItemModel&>(model).itemFromIndex(i));
        const auto* subset = dynamic_cast<const zyl::SubTypeItem*>(item);
        const QColor color = i.data(zyl::HighlightColorRole).value<QColor>();
        // The first arg call fills %1 to %10 and the second %11 to %16. The colour's validity is
        // printed apart from its name because an invalid QColor has the same name as opaque black,
        // #ff000000. HighlightedRole is not part of the line, so dumps do not notice a node's
        // highlighting switch.
        out << QStringLiteral("%1%2|%3|%4|%5|v%6 l%7 s%8 c%9|%10 %11|tip=%12|link=%13|id=%14|expr=%15|key=%16")
                   .arg(indent, QString::number(i.data(zyl::ItemTypeRole).toInt()), i.data().toString(),
                        i.data(zyl::ClassNameRole).toString(), item ? item->iconPath() : QString(),
                        QString::number(i.data(zyl::VisibleRole).toBool()),
                        QString::number(i.data(zyl::AdaptiveLodRole).toBool()),
                        QString::number(i.data(zyl::SelectableRole).toBool()),
                        QString::number(i.data(zyl::LayerControlledRole).toBool()), color.name(QColor::HexArgb))
                   .arg(QString::number(color.isValid()), i.data(zyl::ToolTipDefinitionRole).toString(),
                        i.data(zyl::LinkRole).toString(), QString::number(i.data(zyl::SubsetIdRole).toULongLong()),
                        subset ? subset->vexaExpression() : QString(), i.data(zyl::ProposalKeyRole).toString());
        // Two more spaces per level make the same node at another depth give a different line.
        Dump(model, i, indent + QStringLiteral("  "), out);
    }
}

// Starts at the invalid index, which stands for the root, so the lines begin with the categories.
QStringList Dump(const QStandardItemModel& model)
{
    QStringList out;
    Dump(model, QModelIndex(), QString(), out);
    return out;
}

// With --noout xmllint only parses and reports through its exit status. That proves the file well
// formed; it does not validate it against a DTD, which would need another option. The xmllint
// program must be installed for these tests.
bool XmlLintAccepts(const QString& path)
{
    return plenviatest::RunProgram({"xmllint", "--noout", path.toStdString()}) == 0;
}

using mxtest::AddSubset;
// Counts captured events that are both at error level and contain the text. A warning with the
// same words adds nothing, so a test can demand exactly 0 or exactly 1 error.
int ErrorLines(const zyltest::LogCapture& log, const char* text)
{
    int n = 0;
    for (const zyltest::CapturedEvent& e : log.events())
        if (e.level == zyl::LogLevel::Error && e.message.find(text) != std::string::npos)
            ++n;
    return n;
}

// Walks the two levels of a freshly built tree, checks each node against the schema information,
// and collects the class names met on the way for a comparison with the schema's own list at the
// end.
TEST_F(ExplorerTest, TheDefaultTreeFollowsTheSchema)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(explorer);
    const zyl::Database& db = *document->City()->Db();
    const vexa::DatabaseDef& schema = db.Schema();
    const zyl::SchemaInfo& info = db.GetSchemaInfo();

    // Every class with a type above 200 once, under its category.
    QSet<QString> expected;
    // The bound is strict: a class tagged 200 is not expected in the tree, one tagged 201 is.
    for (int i = 0; i < schema.Count(); ++i)
        if (schema[i].Tag() > 200)
            expected.insert(QString::fromWCharArray(schema[i].Name()));
    QSet<QString> seen;
    QStringList categories;
    const QColor color = document->HighlightingColor(zyl::ZylDocument::HighlightingColorType5);
    for (int r = 0; r < explorer->rowCount(); ++r) {
        const QModelIndex category = explorer->index(r, 0);
        const QString name = category.data().toString();
        categories << name;
        EXPECT_EQ(category.data(zyl::ItemTypeRole).toInt(), zyl::CategoryItemType);
        // The layer category is recognised by its name. This one flag then decides what is
        // expected of the category's role, of its switch cells and of the types of the classes
        // below it.
        const bool layer = name == zyl::ModelExplorerSerializerDeserializer::BaseModelLayers();
        EXPECT_EQ(category.data(zyl::LayerControlledRole).toBool(), layer) << name.toStdString();
        EXPECT_EQ(static_cast<zyl::AModelExplorerItem*>(explorer->itemFromIndex(category))->iconPath(),
                  QString::fromLatin1(zyl::CategoryItem::FolderIconPath));
        // Switch cells only on the layer category.
        EXPECT_EQ(bool(explorer->flags(category.sibling(r, 1)) & Qt::ItemIsUserCheckable), layer);
        // Holds the display names in row order for the sorting check after the loop; the class
        // names go into the set instead.
        QStringList children;
        for (int c = 0; c < explorer->rowCount(category); ++c) {
            const QModelIndex ft = explorer->index(c, 0, category);
            const QString className = ft.data(zyl::ClassNameRole).toString();
            const std::wstring wide = className.toStdWString();
            children << ft.data().toString();
            seen.insert(className);
            EXPECT_EQ(ft.data(zyl::ItemTypeRole).toInt(), zyl::FeatureTypeItemType);
            EXPECT_EQ(ft.data().toString(), QString::fromStdWString(info.displayName(wide)));
            // Checked in both directions: a layer type outside the layer category fails, and so
            // does another type inside it.
            const bool layerClass = kLayerTypes.count(db.GetClassType(wide)) > 0;
            EXPECT_EQ(layer, layerClass) << className.toStdString();
            // Layer classes are gathered in one category whatever the schema says of them, so only
            // the others are compared with their schema category. A class whose schema category is
            // empty is expected under "Undefined Category".
            if (!layer) {
                const QString schemaCategory = QString::fromStdWString(info.category(wide));
                EXPECT_EQ(name, schemaCategory.isEmpty() ? QStringLiteral("Undefined Category") : schemaCategory);
            }
            EXPECT_EQ(ft.data(zyl::LayerControlledRole).toBool(), layerClass);
            // The schema's icon counts only if it is named and the file exists. In both other
            // cases the default icon for the class type is expected.
            QString icon = QString::fromStdWString(info.icon(wide));
            if (icon.isEmpty() || !QFile::exists(icon))
                icon = zyl::SchemaUtil::GetDefaultIconPath(zyl::ClassType(db.GetClassType(wide)));
            EXPECT_EQ(static_cast<zyl::AModelExplorerItem*>(explorer->itemFromIndex(ft))->iconPath(), icon);
            EXPECT_EQ(ft.data(zyl::ToolTipDefinitionRole).toString(), QString::fromStdWString(info.toolTip(wide)));
            // With no stored file yet, each switch starts on, the colour is the document's, and a
            // class has no subsets.
            EXPECT_TRUE(ft.data(zyl::VisibleRole).toBool());
            EXPECT_TRUE(ft.data(zyl::AdaptiveLodRole).toBool());
            EXPECT_TRUE(ft.data(zyl::SelectableRole).toBool());
            EXPECT_EQ(ft.data(zyl::HighlightColorRole).value<QColor>(), color);
            EXPECT_EQ(explorer->rowCount(ft), 0);
        }
        // The order is that of the displayed names, not the class names, and QStringList::sort is
        // case sensitive: "Zebra" comes before "apple".
        QStringList sorted = children;
        sorted.sort();
        EXPECT_EQ(children, sorted);
    }
    QStringList sorted = categories;
    sorted.sort();
    EXPECT_EQ(categories, sorted);
    // Comparing the sets finds a class missing from the tree as well as one the schema does not
    // ask for.
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(categories.contains(zyl::ModelExplorerSerializerDeserializer::BaseModelLayers()));
    // The demonstration data's classes: buildings apart, roads and water in
    // the layer category.
    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    ASSERT_TRUE(buildings.isValid());
    EXPECT_FALSE(buildings.data(zyl::LayerControlledRole).toBool());

    // The file exists at once and is valid.
    EXPECT_TRUE(QFile::exists(explorerFile));
    // The call reports through this list. Each class starts selectable, so it has to stay empty.
    QStringList locked;
    explorer->getUnselectableFeatures(locked);
    EXPECT_TRUE(locked.isEmpty());
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
    // The line break after the DOCTYPE is CR LF and is part of what is compared, so a writer that
    // emits a bare LF fails here. Only the first 80 characters are printed on failure.
    EXPECT_TRUE(readFile().startsWith(QStringLiteral("<!DOCTYPE ModelExplorer>\r\n<ModelExplorer version=\"1.0\">")))
        << readFile().left(80).toStdString();
}

// Changes each kind of setting once, saves, and compares a dump of this tree with that of a second
// explorer which reads the same file. Checks on the raw text in between pin the escaping, which a
// writer and reader that err alike would otherwise hide.
TEST_F(ExplorerTest, EverySettingReadsBackFromTheFile)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(explorer);
    // An empty path selects the class node itself. Subsets are addressed by their numbers, as in
    // "/3/1" further down.
    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    ASSERT_TRUE(buildings.isValid());
    const QModelIndex ground = buildings.isValid() ? explorer->index(0, 0) : QModelIndex();
    // Found by its role instead of a fixed row, since the categories are sorted by name.
    QModelIndex layerCategory;
    for (int r = 0; r < explorer->rowCount(); ++r)
        if (explorer->index(r, 0).data(zyl::LayerControlledRole).toBool())
            layerCategory = explorer->index(r, 0);
    ASSERT_TRUE(layerCategory.isValid());
    const QModelIndex road = explorer->index(0, 0, layerCategory);
    (void)ground;

    // Switches through the model, as the tree view changes them.
    EXPECT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    // Cells are addressed by column: 1 is visibility, 2 adaptive level of detail, 3 selectability.
    // They take a check state, while the roles read from column 0 hold a bool.
    EXPECT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 3), Qt::Unchecked, Qt::CheckStateRole));
    // The classes of the layer category share its visibility and level of detail, so the second is
    // switched on the category. Selectability belongs to each class, so that one is switched on a
    // single class.
    EXPECT_TRUE(explorer->setData(layerCategory.sibling(layerCategory.row(), 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(explorer->setData(road.sibling(road.row(), 3), Qt::Unchecked, Qt::CheckStateRole));
    // Markup, a bare "&" and a typed "&gt;" must come back exactly as entered. A reader that
    // unescapes once too often would turn "&gt;" into ">", which the tooltip check at the end
    // would show.
    explorer->setToolTip({buildings}, QStringLiteral("<b>[Height]</b> > 3 & more &gt; typed"));
    explorer->setLink({buildings}, QStringLiteral("https://example.org/?a=1&b=<id>"));
    QStandardItem* buildingItem = explorer->itemFromIndex(buildings);
    // Set on the item, with an alpha other than 255, so that the file has to carry the
    // transparency too.
    buildingItem->setData(QColor(10, 20, 30, 40), zyl::HighlightColorRole);
    // Nested subsets, with ">" and a typed "&gt;" in their expressions.
    zyl::SubTypeItem* tall = AddSubset(buildingItem, "Tall", "RoofHeight > 20", 3, QColor(200, 100, 50, 128));
    // Its parent has number 3 and it has number 1, which gives the path "/3/1" looked up later.
    AddSubset(tall, "Very tall", "RoofHeight > 40 AND Name = 'a &gt; b'", 1, QColor(1, 2, 3, 4));
    // A fully transparent white is still a valid colour. It must read back as such and not as a
    // missing one.
    AddSubset(tall, "Named", "Name <> ''", 2, QColor(255, 255, 255, 0));
    // A proposal subset, which has no number until the file is written.
    explorer->addProposalItems(QStringLiteral("Plan"),
                               {{QStringLiteral("Buildings"), QStringLiteral("RoofHeight < 5")}});
    // The proposal subset is expected in row 0 although "Tall" was added before it. The index is
    // used only up to the sort.
    const QModelIndex proposal = explorer->index(0, 0, buildings);
    EXPECT_EQ(static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(proposal))->subsetPath(), QStringLiteral("/0"));
    // Saving gives the proposal subset its number. "Tall" beside it holds 3, so it gets 4; the
    // numbers 1 and 2 below "Tall" belong to another level and do not count.
    explorer->save();
    EXPECT_EQ(static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(proposal))->subsetPath(), QStringLiteral("/4"));
    // The dump depends on row order, so the tree is sorted by its first column before it is
    // compared with one read from the file. Sorting can move rows, so the indexes taken above are
    // not used after this.
    explorer->sort(0);
    const QStringList before = Dump(*explorer);

    const QString text = readFile();
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
    // ">" is escaped twice; a typed "&gt;" and "&" once more.
    EXPECT_TRUE(text.contains(QStringLiteral("<VexaExpression>RoofHeight &amp;gt; 20</VexaExpression>")))
        << text.toStdString();
    // Traced: the typed "&gt;" becomes "&amp;gt;" in the first escaping and "&amp;amp;gt;" in the
    // second. A plain ">" goes to "&gt;" and then "&amp;gt;".
    EXPECT_TRUE(text.contains(QStringLiteral("Name = 'a &amp;amp;gt; b'"))) << text.toStdString();
    // The alpha is written in decimal beside a hexadecimal colour without it: 10, 20, 30 become
    // 0a, 14, 1e.
    EXPECT_TRUE(text.contains(QStringLiteral("<Color alpha=\"40\">#0a141e</Color>"))) << text.toStdString();
    // The closing quote is left out of the pattern, so only the start of the stored name is
    // checked.
    EXPECT_TRUE(text.contains(QStringLiteral("proposalName=\"Plan"))) << text.toStdString();

    // A second explorer bound to the same model reads the same tree.
    ModelExplorerModel again;
    // Binding the model builds the tree and merges the file into it; no separate load call is
    // needed.
    again.setModel(document->City());
    EXPECT_EQ(Dump(again), before);
    // Step by step, 3 leads from the class to "Tall" and 1 from there to "Very tall".
    const QModelIndex veryTall = again.getModelExplorerItemIndex("Buildings", "/3/1");
    ASSERT_TRUE(veryTall.isValid());
    // The path form joins the expressions from the outermost subset inwards, each in its own
    // brackets, so that an OR inside one of them could not change the meaning of the whole.
    EXPECT_EQ(static_cast<zyl::SubTypeItem*>(again.itemFromIndex(veryTall))->vexaExpressionPath(),
              QStringLiteral("(RoofHeight > 20) AND (RoofHeight > 40 AND Name = 'a &gt; b')"));
    EXPECT_EQ(again.getModelExplorerItemIndex("Buildings", QString()).data(zyl::ToolTipDefinitionRole).toString(),
              QStringLiteral("<b>[Height]</b> > 3 & more &gt; typed"));
    EXPECT_EQ(again.classLink("Buildings"), QStringLiteral("https://example.org/?a=1&b=<id>"));
    EXPECT_FALSE(again.getModelExplorerItemIndex("Buildings", QString()).data(zyl::VisibleRole).toBool());
}

// Broken or foreign files: the default tree, and the next save rewrites
// a valid file.
TEST_F(ExplorerTest, FilesThatCannotBeReadGiveTheDefaultTree)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(explorer);
    // Taken before any switch is changed; this is what each refused file has to lead back to.
    const QStringList defaults = Dump(*explorer);
    // A file that hides the buildings, as the writer makes it.
    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    // The switch change itself writes the file, so it can be read straight afterwards without a
    // save().
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    const QString good = readFile();
    // QString::replace does nothing when the text is absent, and the nested case searches for this
    // attribute. Without the check a changed file format could leave a case testing nothing.
    ASSERT_TRUE(good.contains(QStringLiteral("className=\"Buildings\"")));
    const QString root = QStringLiteral("<ModelExplorer version=\"1.0\">");
    // The entity is declared but not referenced anywhere in the content. The declaration alone has
    // to be enough for the file to be refused.
    QString entity = good;
    entity.replace(QStringLiteral("<!DOCTYPE ModelExplorer>"),
                   QStringLiteral("<!DOCTYPE ModelExplorer [<!ENTITY x \"Buildings\">]>"));
    QString external = good;
    external.replace(QStringLiteral("<!DOCTYPE ModelExplorer>"),
                     QStringLiteral("<!DOCTYPE ModelExplorer SYSTEM \"file:///etc/passwd\">"));
    // Subsets nested 300 deep below the buildings.
    QString deep = good;
    {
        // Each level carries the child elements a subset has, so the depth is what sets this file
        // apart. The 300 start tags come first and their end tags follow together.
        QString nested;
        for (int i = 0; i < 300; ++i)
            nested += QStringLiteral("<SubType className=\"Buildings\" id=\"1\"><PrettyPrint>n</PrettyPrint>"
                                     "<VexaExpression>x</VexaExpression><IconPath>i</IconPath>"
                                     "<Color alpha=\"1\">#000000</Color>");
        for (int i = 0; i < 300; ++i)
            nested += QStringLiteral("</SubType>");
        // Finds the end of the buildings' start tag and inserts the subsets right behind its ">",
        // which makes them children of that element.
        const int at = deep.indexOf(QStringLiteral("className=\"Buildings\""));
        const int end = deep.indexOf(QLatin1Char('>'), at) + 1;
        deep.insert(end, nested);
    }
    QString version = good;
    version.replace(root, QStringLiteral("<ModelExplorer version=\"2.0\">"));

    // buildingsHidden tells whether the file was taken over: only then are the buildings hidden,
    // since the default shows them. errors is the exact number of error lines expected. Another
    // version gives the defaults with no error line, whereas content that cannot be parsed or is
    // refused gives one.
    struct Case {
        const char* name;
        QString content;
        bool buildingsHidden;
        int errors;
    } cases[] = {
        {"as written", good, true, 0},
        {"other version", version, false, 0},
        {"truncated", good.left(good.size() / 2), false, 1},
        {"entity declared", entity, false, 1},
        {"external DTD", external, false, 1},
        {"nested too deep", deep, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the file, and so flushes its buffer, before the reader opens
            // it. The file is written afresh for each case because the reader before it has
            // rewritten it.
            QFile file(explorerFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.content.toUtf8());
        }
        // Created anew for each case and before the reader, so the count covers this one reading.
        zyltest::LogCapture log(zyl::LogLevel::Warn);
        ModelExplorerModel reader;
        reader.setModel(document->City());
        EXPECT_EQ(ErrorLines(log, "Can't read modelexplorer information from existing configuration"), c.errors);
        const QModelIndex b = reader.getModelExplorerItemIndex("Buildings", QString());
        EXPECT_EQ(b.data(zyl::VisibleRole).toBool(), !c.buildingsHidden);
        // The whole tree is compared and not just the buildings: nothing taken from the first half
        // of a truncated file may remain in it.
        if (!c.buildingsHidden) {
            EXPECT_EQ(Dump(reader), defaults);
        }
        // Rewritten at once, valid.
        EXPECT_TRUE(XmlLintAccepts(explorerFile));
        // Also holds for the case with version 2.0, whose root element is replaced by one with
        // version 1.0.
        EXPECT_TRUE(readFile().startsWith(QStringLiteral("<!DOCTYPE ModelExplorer>\r\n") + root));
    }
}

// A file written by hand: what it says is merged onto the tree built from
// the schema, class by class.
TEST_F(ExplorerTest, TheFileIsMergedOntoTheSchemaTree)
{
    // The model has not been opened yet, so the folder is created here. The file has to be in
    // place before open(), which reads it.
    ASSERT_TRUE(QDir().mkpath(modelFolder + "/city.files"));
    {
        QFile file(explorerFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"(<!DOCTYPE ModelExplorer>
<ModelExplorer version="1.0">
 <Category name="Base Model Layers" lod="false">
  <Feature className="Transportation" visible="false" lod="false">
   <IconPath>:/Icons/Common/transportation_32.png</IconPath>
   <Color alpha="255">#102030</Color>
  </Feature>
 </Category>
 <Category name="Somewhere else">
  <Feature className="Buildings" visible="false" lod="true" selectable="true">
   <Link>L &amp;amp;gt; 1</Link>
   <IconPath>:/Icons/Common/building_32.png</IconPath>
   <Color alpha="7">#aabbcc</Color>
   <SubType className="Buildings" id="2">
    <PrettyPrint>Kept</PrettyPrint>
    <VexaExpression>RoofHeight &amp;gt; 3</VexaExpression>
    <IconPath>:/Icons/Common/building_32.png</IconPath>
    <Color alpha="255">#ff0000</Color>
    <SubType className="Buildings" id="0">
     <PrettyPrint>No number</PrettyPrint>
     <VexaExpression>x</VexaExpression>
     <IconPath>:/Icons/Common/building_32.png</IconPath>
     <Color alpha="255">#ff0000</Color>
    </SubType>
   </SubType>
   <SubType className="Buildings" id="3">
    <PrettyPrint></PrettyPrint>
    <VexaExpression>y</VexaExpression>
    <IconPath>:/Icons/Common/building_32.png</IconPath>
    <Color alpha="255">#ff0000</Color>
   </SubType>
  </Feature>
  <Feature className="Trees" visible="true" lod="false">
   <IconPath>:/Icons/Common/trees_32.png</IconPath>
   <Color>#00ff00</Color>
  </Feature>
  <Feature className="Barriers" lod="true" visible="true">
   <IconPath>:/Icons/Common/barrier1_32.png</IconPath>
   <Color alpha="128">#000080</Color>
  </Feature>
  <Feature className="NoSuchClass" selectable="false" visible="false" lod="false">
   <IconPath>:/Icons/Common/building_32.png</IconPath>
   <Color alpha="255">#000000</Color>
  </Feature>
 </Category>
</ModelExplorer>
)");
    }
    ASSERT_NE(open(), nullptr);
    // Looks the class up again at each call, so no index is kept while the tree is examined.
    const auto node = [&](const char* name) { return explorer->getModelExplorerItemIndex(name, QString()); };
    // The layer category: "lod" read, a missing "visible" reads as shown;
    // a layer class's own "visible" and "lod" are not read.
    const QModelIndex ground = node("Transportation").parent();
    // The category element has lod="false" and no "visible", which gives false for the one and the
    // default true for the other.
    EXPECT_TRUE(explorer->data(ground, zyl::VisibleRole).toBool());
    EXPECT_FALSE(explorer->data(ground, zyl::AdaptiveLodRole).toBool());
    // The file says false for both on this class, yet both stay true: the category's values are
    // the ones that count.
    EXPECT_TRUE(node("Transportation").data(zyl::VisibleRole).toBool());
    EXPECT_TRUE(node("Transportation").data(zyl::AdaptiveLodRole).toBool());
    // No "selectable": not selectable.
    EXPECT_FALSE(node("Transportation").data(zyl::SelectableRole).toBool());
    EXPECT_EQ(node("Transportation").data(zyl::HighlightColorRole).value<QColor>(), QColor(0x10, 0x20, 0x30));
    // Found in another category of the file; stays in its schema category.
    const QModelIndex buildings = node("Buildings");
    // The category of the file is used only to reach the class elements; it neither moves a class
    // nor adds a category above it.
    EXPECT_NE(buildings.parent().data().toString(), QStringLiteral("Somewhere else"));
    EXPECT_FALSE(buildings.data(zyl::VisibleRole).toBool());
    // Traced: the parser turns "&amp;amp;gt;" into "&amp;gt;", and the reader's own unescaping
    // turns that into "&gt;". It stops there, so the text keeps the entity as typed.
    EXPECT_EQ(buildings.data(zyl::LinkRole).toString(), QStringLiteral("L &gt; 1"));
    EXPECT_EQ(buildings.data(zyl::HighlightColorRole).value<QColor>(), QColor(0xaa, 0xbb, 0xcc, 7));
    // The subset without a number and the one without a name are left out,
    // the rest of the class stays.
    ASSERT_EQ(explorer->rowCount(buildings), 1);
    // "Kept" is the one child left at this level. The nameless subset was its sibling, and the one
    // with id 0 was below it, which the row count of "Kept" covers.
    const QModelIndex kept = explorer->index(0, 0, buildings);
    EXPECT_EQ(kept.data().toString(), QStringLiteral("Kept"));
    EXPECT_EQ(static_cast<zyl::SubTypeItem*>(explorer->itemFromIndex(kept))->vexaExpression(),
              QStringLiteral("RoofHeight > 3"));
    EXPECT_EQ(explorer->rowCount(kept), 0);
    // A colour without "alpha": the class keeps its defaults.
    EXPECT_TRUE(node("Trees").data(zyl::AdaptiveLodRole).toBool());
    // The element has no "selectable", which reads as false for Transportation. True here shows
    // that the element as a whole was not applied, not merely its colour.
    EXPECT_TRUE(node("Trees").data(zyl::SelectableRole).toBool());
    // The class after the rejected one is still read, so one bad element does not end the merge.
    EXPECT_EQ(node("Barriers").data(zyl::HighlightColorRole).value<QColor>(), QColor(0, 0, 0x80, 128));
    // A class the schema does not have is dropped at the save.
    EXPECT_FALSE(node("NoSuchClass").isValid());
    // No save is called here: opening the model has already rewritten the file from the merged
    // tree.
    EXPECT_FALSE(readFile().contains(QStringLiteral("NoSuchClass")));
    EXPECT_TRUE(readFile().contains(QStringLiteral("<PrettyPrint>Kept</PrettyPrint>")));
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
}

// Table of switch changes with what reaches the view's layers, the
// selection set, the tooltips and the file.
TEST_F(ExplorerTest, SwitchesReachTheViewAndTheSelectionSet)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(explorer);
    ASSERT_NE(context(), nullptr);
    EXPECT_TRUE(view->registered);
    // Changes are pushed to the active view, so the steps below need this document to be the
    // active one.
    ASSERT_EQ(application->ActiveDocument(), document);
    const std::map<QString, int64_t> layerIds = layers(document);
    // Guards the at() calls below, which throw if a layer name is missing.
    ASSERT_TRUE(layerIds.count("Ground") && layerIds.count("Buildings"));
    const std::shared_ptr<zyl::SelectionSet> selection = document->GetSelectionSet();
    ASSERT_TRUE(selection);
    const zyl::Database& db = *document->City()->Db();
    const short buildingsId = static_cast<short>(db.GetClassID(L"Buildings"));

    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    const QModelIndex category = buildings.parent();
    QModelIndex ground;
    for (int r = 0; r < explorer->rowCount(); ++r)
        if (explorer->index(r, 0).data(zyl::LayerControlledRole).toBool())
            ground = explorer->index(r, 0);
    ASSERT_TRUE(ground.isValid());
    // The ids of the layer category's classes are collected up front for step 5, which checks them
    // after hiding and again after showing.
    QList<short> groundClasses;
    for (int c = 0; c < explorer->rowCount(ground); ++c)
        groundClasses << static_cast<short>(
            db.GetClassID(explorer->index(c, 0, ground).data(zyl::ClassNameRole).toString().toStdWString()));

    // 1. The buildings' visibility cell.
    context()->clearCalls();
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    // The whole list of calls is compared, so a second or repeated push to the context fails as
    // well as a wrong one.
    EXPECT_EQ(context()->visible, (std::vector<std::pair<int64_t, bool>>{{layerIds.at("Buildings"), false}}));
    EXPECT_FALSE(context()->isLayerVisible(layerIds.at("Buildings")));
    // Hiding alone makes the class unselectable, although its selectability cell is still checked.
    EXPECT_FALSE(selection->isSelectableClassID(buildingsId));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 1), Qt::ToolTipRole).toString(),
              QStringLiteral("Layer Hidden"));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(readFile().contains(QStringLiteral("className=\"Buildings\"")));
    EXPECT_TRUE(readFile().contains(QStringLiteral("selectable=\"true\" visible=\"false\"")) ||
                readFile().contains(QStringLiteral("visible=\"false\"")));

    // 2. Shown again: selectable again because its own cell is checked.
    context()->clearCalls();
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(context()->visible, (std::vector<std::pair<int64_t, bool>>{{layerIds.at("Buildings"), true}}));
    EXPECT_TRUE(context()->isLayerVisible(layerIds.at("Buildings")));
    EXPECT_TRUE(selection->isSelectableClassID(buildingsId));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 1), Qt::ToolTipRole).toString(),
              QStringLiteral("Layer Visible"));

    // 3. Locked, hidden, shown: it stays locked; a locked hidden class can
    //    be opened again without being shown.
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 3), Qt::Unchecked, Qt::CheckStateRole));
    // The class is visible at this point; the lock alone takes it out of the selection.
    EXPECT_FALSE(selection->isSelectableClassID(buildingsId));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 3), Qt::ToolTipRole).toString(),
              QStringLiteral("Selection Locked for Layer"));
    // Showing the class must not undo the lock: what counts is the class's own selectability cell,
    // not the last change made.
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(selection->isSelectableClassID(buildingsId));
    // Hidden while still locked. Opening the lock next makes the class selectable although it
    // stays hidden.
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(selection->isSelectableClassID(buildingsId));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 3), Qt::ToolTipRole).toString(),
              QStringLiteral("Selection Open for Layer"));
    // Puts the visibility back, so the steps after this one start from a visible class.
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Checked, Qt::CheckStateRole));

    // 4. Level of detail of the buildings' layer.
    context()->clearCalls();
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 2), Qt::Unchecked, Qt::CheckStateRole));
    // A cleared cell disables adaptive detail for the layer, and the tooltip then names the
    // maximum level.
    EXPECT_EQ(context()->lod, (std::vector<std::pair<int64_t, bool>>{{layerIds.at("Buildings"), false}}));
    EXPECT_FALSE(context()->getLayerLODEnabled(layerIds.at("Buildings")));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 2), Qt::ToolTipRole).toString(),
              QStringLiteral("Maximum LOD"));
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(context()->getLayerLODEnabled(layerIds.at("Buildings")));
    EXPECT_EQ(explorer->data(buildings.sibling(buildings.row(), 2), Qt::ToolTipRole).toString(),
              QStringLiteral("Adaptive LOD"));

    // 5. The ground category: its layer, and every class of it unselectable.
    context()->clearCalls();
    ASSERT_TRUE(explorer->setData(ground.sibling(ground.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    // One call for the category's single layer, however many classes the category holds.
    EXPECT_EQ(context()->visible, (std::vector<std::pair<int64_t, bool>>{{layerIds.at("Ground"), false}}));
    for (short id : groundClasses)
        EXPECT_FALSE(selection->isSelectableClassID(id)) << id;
    EXPECT_FALSE(explorer->index(0, 0, ground).data(zyl::VisibleRole).toBool() &&
                 explorer->data(ground, zyl::VisibleRole).toBool());
    // Its feature types have no switch of their own: setting one's
    // VisibleRole pushes nothing.
    context()->clearCalls();
    const QModelIndex road = explorer->index(0, 0, ground);
    // The empty variant means the visibility cell of a layer class has no tooltip, just as it has
    // no switch.
    EXPECT_EQ(explorer->data(road.sibling(road.row(), 1), Qt::ToolTipRole), QVariant());
    ASSERT_TRUE(explorer->setData(ground.sibling(ground.row(), 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(context()->visible, (std::vector<std::pair<int64_t, bool>>{{layerIds.at("Ground"), true}}));
    for (short id : groundClasses)
        EXPECT_TRUE(selection->isSelectableClassID(id)) << id;

    // 6. An ordinary category fans out to each of its classes.
    context()->clearCalls();
    // An ordinary category has no checkable cells, so its switch is set through the role on column
    // 0 with a bool instead of a check state.
    ASSERT_TRUE(explorer->setData(category, false, zyl::VisibleRole));
    EXPECT_FALSE(explorer->data(category, zyl::VisibleRole).toBool());
    std::vector<std::pair<int64_t, bool>> expected;
    // The expected calls are built in row order because the vectors are compared in order. A class
    // without a layer in the view adds no call, but its cell must still be cleared.
    for (int c = 0; c < explorer->rowCount(category); ++c) {
        const QModelIndex ft = explorer->index(c, 0, category);
        EXPECT_EQ(explorer->data(ft.sibling(ft.row(), 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        const auto id = layerIds.find(ft.data(zyl::ClassNameRole).toString());
        if (id != layerIds.end())
            expected.emplace_back(id->second, false);
    }
    EXPECT_EQ(context()->visible, expected);

    // 7. The highlighting switch of a subset changes the check state and
    //    the tooltip; no layer call.
    zyl::SubTypeItem* tall =
        AddSubset(explorer->itemFromIndex(buildings), "Tall", "RoofHeight > 10", 1, QColor(255, 0, 0));
    // Removes the calls of step 6, so that the lists can be required to be empty below.
    context()->clearCalls();
    const QModelIndex tallIndex = tall->index();
    EXPECT_EQ(explorer->data(tallIndex.sibling(tallIndex.row(), 4), Qt::ToolTipRole).toString(),
              QStringLiteral("Activate Highlighting"));
    ASSERT_TRUE(explorer->setData(tallIndex.sibling(tallIndex.row(), 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(tallIndex.data(zyl::HighlightedRole).toBool());
    EXPECT_EQ(explorer->data(tallIndex.sibling(tallIndex.row(), 4), Qt::ToolTipRole).toString(),
              QStringLiteral("Clear Highlighting"));
    // The list holds the node's column 0 index, although the change was made in column 4.
    EXPECT_EQ(explorer->highlightedItems(), QList<QModelIndex>({tallIndex}));
    EXPECT_TRUE(context()->visible.empty() && context()->lod.empty());
    // A subset has no selectability switch and so no tooltip in that column; column 5 offers to
    // create a subset below it.
    EXPECT_EQ(explorer->data(tallIndex.sibling(tallIndex.row(), 3), Qt::ToolTipRole), QVariant());
    EXPECT_EQ(explorer->data(tallIndex.sibling(tallIndex.row(), 5), Qt::ToolTipRole).toString(),
              QStringLiteral("Create Subset"));

    // A new generation of the tiles has the view push the current state of
    // every layer again.
    context()->clearCalls();
    emit document->City()->CityGenerateStarted();
    // Step 6 left the buildings hidden and step 5 left the ground shown, so these are the states
    // to be pushed. They are searched for because other layers are pushed too and the order does
    // not matter.
    EXPECT_TRUE(std::find(context()->visible.begin(), context()->visible.end(),
                          std::make_pair(layerIds.at("Buildings"), false)) != context()->visible.end());
    EXPECT_TRUE(std::find(context()->visible.begin(), context()->visible.end(),
                          std::make_pair(layerIds.at("Ground"), true)) != context()->visible.end());
}

// The stored switches reach the view when the document is opened again.
TEST_F(ExplorerTest, StoredSwitchesArePushedWhenTheModelOpens)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 3), Qt::Unchecked, Qt::CheckStateRole));
    // Closing the documents, dropping the fixture's explorer and view, and closing the free pooled
    // connections ends the first session. What the second open() finds then has to come from the
    // file.
    application->CloseAllDocuments();
    explorer.reset();
    view = nullptr;
    vexa::DbPool::CloseAllFreeConnections();

    document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(context(), nullptr);
    const std::map<QString, int64_t> layerIds = layers(document);
    // No switch has been touched since the second opening, so this state was read from the file
    // and pushed by the opening itself.
    EXPECT_FALSE(context()->isLayerVisible(layerIds.at("Buildings")));
    EXPECT_TRUE(context()->isLayerVisible(layerIds.at("Ground")));
    const short buildingsId = static_cast<short>(document->City()->Db()->GetClassID(L"Buildings"));
    EXPECT_FALSE(document->GetSelectionSet()->isSelectableClassID(buildingsId));
    QStringList locked;
    // Reports the class by name. The buildings are the only class whose selectability was switched
    // off.
    explorer->getUnselectableFeatures(locked);
    EXPECT_EQ(locked, QStringList({"Buildings"}));
}

// Opening the model writes the file; opening it again reads it back and
// writes the same bytes.
TEST_F(ExplorerTest, TheFileWrittenAtOpeningReadsBackUnchanged)
{
    // If a file were already there, the text read below would not show what a first opening
    // writes.
    ASSERT_FALSE(QFile::exists(explorerFile));
    ASSERT_NE(open(), nullptr);
    const QString first = readFile();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
    const QStringList tree = Dump(*explorer);
    application->CloseAllDocuments();
    explorer.reset();
    vexa::DbPool::CloseAllFreeConnections();
    ASSERT_NE(open(), nullptr);
    // Opening rewrites the file, so equality means that reading and writing again neither loses
    // nor reorders anything.
    EXPECT_EQ(readFile(), first);
    EXPECT_EQ(Dump(*explorer), tree);
}

// framework-demo shows the explorer of the model it opens and draws it.
TEST_F(ExplorerTest, FrameworkDemoPrintsAndDrawsTheExplorer)
{
    QProcess demo;
    // The settings folders point into the test's own folder, so the program neither reads nor
    // changes those of the user. The offscreen platform lets it draw without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder());
    env.insert("XDG_CONFIG_HOME", folder() + "/config");
    env.insert("XDG_DATA_HOME", folder() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The child would otherwise inherit a machine settings folder set for this test process.
    env.remove(zyl::ZylApplication::MachineSettingsDirVariable);
    demo.setProcessEnvironment(env);
    demo.setWorkingDirectory(folder());
    const QString picture = folder() + "/explorer.png";
    demo.start(QString::fromStdString(plenvia_test::Program("framework-demo")),
               {"--open", modelPath, "--explorer", picture});
    // Waits up to two minutes. A program that fails to start gives false here as well.
    ASSERT_TRUE(demo.waitForFinished(120000));
    const QString out = QString::fromUtf8(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitCode(), 0) << out.toStdString() << demo.readAllStandardError().toStdString();
    // " +" accepts whatever padding follows the label, and "\d+" any number of classes.
    EXPECT_TRUE(out.contains(QRegularExpression("Explorer category: +Base Model Layers \\(\\d+\\) layer")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(
        QRegularExpression("Explorer class: +Buildings \\[Buildings\\] visible on, adaptive on, selectable on")))
        << out.toStdString();
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
    // The image is null if the file is missing or cannot be decoded.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The visibility icon's blue pupil is drawn in the rows.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The sum gains one for each pixel that passes the three bounds: (30, 100, 200)
            // counts, while white fails on its red. More than 20 are required, so a few stray
            // pixels are not enough.
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 90 && c.green() < 140;
        }
    EXPECT_GT(blue, 20);
}

// Highlighting through the switch cells: a class in its colour, a subset's
// features in theirs, and back.
TEST_F(ExplorerTest, HighlightingColoursClassesAndSubsets)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(view && view->getHighlightingManager());
    const std::shared_ptr<zyl::Database>& db = document->City()->Db();
    const short classId = static_cast<short>(db->GetClassID(L"Buildings"));
    // The roof heights of the buildings, read row by row.
    std::map<int64_t, double> heights;
    {
        // The block ends the handle's life as soon as the heights are read, before any
        // highlighting is done.
        vexa::DbHandle connection(db->GetPooledConnection());
        vexa::Table& table = (*static_cast<vexa::Database*>(connection))[classId];
        table.Query(nullptr, nullptr, true);
        while (const vexa::Row* row = table.Next())
            heights[row->ID()] = zyl::vexa2qtVariant((*row)[L"RoofHeight"]).toDouble();
        table.EndQuery();
    }
    // With too few buildings the threshold could not split them into two groups worth telling
    // apart.
    ASSERT_GT(heights.size(), 2u);
    std::vector<double> sorted;
    for (const auto& h : heights)
        sorted.push_back(h.second);
    std::sort(sorted.begin(), sorted.end());
    // The middle value of the sorted heights, compared with a strict ">". For 3, 5, 8, 12 it is 8,
    // which gives one tall building and three low ones.
    const double threshold = sorted[sorted.size() / 2];
    const zyl::Color4B none(0, 0, 0, 0), green(0, 200, 0, 255), red(200, 0, 0, 255);
    // How many buildings show in each colour; tall ones counted apart.
    const auto colours = [&](std::map<std::pair<bool, uint32_t>, int>& out) {
        // Each building is entered with the colour none. The manager then fills in its colours,
        // and a building it does not highlight keeps none.
        std::map<zyl::ObjectInfo, zyl::Color4B> map;
        for (const auto& h : heights)
            map[zyl::ObjectInfo(classId, h.first)] = none;
        static_cast<zyl::IHighlighting&>(*view->getHighlightingManager()).getColors(map);
        out.clear();
        for (const auto& entry : map) {
            // Counts by a pair: whether the building is tall, and its colour packed into one
            // number.
            const zyl::Color4B c = entry.second;
            ++out[{heights.at(entry.first.featureID()) > threshold,
                   uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a}];
        }
    };
    // Must pack in the same order as the counting above, or the keys would not meet. Green (0,
    // 200, 0, 255) gives 0x00C800FF.
    const auto key = [](const zyl::Color4B& c) {
        return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    };
    int tall = 0;
    for (const auto& h : heights)
        tall += h.second > threshold;
    const int low = int(heights.size()) - tall;
    // If the upper half of the heights were equal, no building would exceed the threshold and the
    // subset would be empty.
    ASSERT_GT(tall, 0);

    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    explorer->itemFromIndex(buildings)->setData(QColor(0, 200, 0), zyl::HighlightColorRole);
    // Seventeen significant digits restore a double exactly, so the expression compares with the
    // same threshold as the counts here. With fewer digits a building right at the threshold could
    // change sides.
    zyl::SubTypeItem* subset =
        AddSubset(explorer->itemFromIndex(buildings), "Tall",
                  QStringLiteral("RoofHeight > %1").arg(threshold, 0, 'g', 17), 1, QColor(200, 0, 0));
    const QModelIndex tallIndex = subset->index();
    using Counts = std::map<std::pair<bool, uint32_t>, int>;
    Counts counts;
    // The steps build on each other and each lists the counts after it. With class and subset both
    // on, the subset's colour wins for tall buildings; switching the subset off returns them to
    // the class's colour, not to none.
    struct Step {
        const char* name;
        QModelIndex node;
        bool on;
        Counts expected;
    } steps[] = {
        {"class on", buildings, true, {{{true, key(green)}, tall}, {{false, key(green)}, low}}},
        {"subset on", tallIndex, true, {{{true, key(red)}, tall}, {{false, key(green)}, low}}},
        {"subset off", tallIndex, false, {{{true, key(green)}, tall}, {{false, key(green)}, low}}},
        {"class off", buildings, false, {{{true, key(none)}, tall}, {{false, key(none)}, low}}},
        {"subset alone", tallIndex, true, {{{true, key(red)}, tall}, {{false, key(none)}, low}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Column 4 is the highlighting cell, and it takes a check state for a class and for a
        // subset alike.
        ASSERT_TRUE(explorer->setData(step.node.sibling(step.node.row(), 4), step.on ? Qt::Checked : Qt::Unchecked,
                                      Qt::CheckStateRole));
        EXPECT_EQ(step.node.data(zyl::HighlightedRole).toBool(), step.on);
        colours(counts);
        EXPECT_EQ(counts, step.expected);
    }
    // Re-applied from the list of highlighted nodes.
    view->getHighlightingManager()->clearMxHighlighting();
    // Clearing the manager removes the colours but not the check states of the nodes. After the
    // last step only "Tall" is still on, so the result is that of steps[4], the fifth one.
    explorer->updateHighlighting();
    colours(counts);
    EXPECT_EQ(counts, steps[4].expected);
}

// Keeps the explorer alive beyond its document and checks that changes to it are then refused and
// leave the tree as it was.
TEST_F(ExplorerTest, ChangesAreRefusedOnceTheCityModelIsGone)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    // This second reference keeps the model alive when the fixture's own is reset below.
    const std::shared_ptr<ModelExplorerModel> kept = explorer;
    const QModelIndex buildings = kept->getModelExplorerItemIndex("Buildings", QString());
    const QStringList before = Dump(*kept);
    application->CloseAllDocuments();
    explorer.reset();
    vexa::DbPool::CloseAllFreeConnections();
    ASSERT_FALSE(kept->city());
    // Refused by both routes, the check state of a cell and the role on the node itself.
    EXPECT_FALSE(kept->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(kept->setData(buildings, false, zyl::VisibleRole));
    // The call returns nothing to check, so the dump after it has to show that the tooltip was not
    // set.
    kept->setToolTip({buildings}, QStringLiteral("late"));
    EXPECT_EQ(Dump(*kept), before);
}

// A write that fails (the file size limit of the process stands for a full
// disk) leaves the previous file whole; the tree keeps the change.
TEST_F(ExplorerTest, AFailedWriteKeepsThePreviousFile)
{
    zyl::ZylDocument* document = open();
    ASSERT_NE(document, nullptr);
    const QString previous = readFile();
    // Makes sure that a file of this size cannot be written under the limit of 100 bytes set
    // below.
    ASSERT_GT(previous.size(), 200);
    const QModelIndex buildings = explorer->getModelExplorerItemIndex("Buildings", QString());
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
    // an error instead, which the explorer can then handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = 100;
    zyltest::LogCapture log(zyl::LogLevel::Warn);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored. An
    // assertion that returned in between would leave the limit in force for the tests that follow.
    const bool stored = explorer->setData(buildings.sibling(buildings.row(), 1), Qt::Unchecked, Qt::CheckStateRole);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // The change counts as made although it could not be stored; the failure is reported by a
    // warning in the log.
    EXPECT_TRUE(stored);
    EXPECT_FALSE(buildings.data(zyl::VisibleRole).toBool());
    // The text is equal to the earlier one in full, neither cut off at 100 bytes nor emptied.
    EXPECT_EQ(readFile(), previous);
    bool warned = false;
    for (const zyltest::CapturedEvent& e : log.events())
        warned = warned || (e.level == zyl::LogLevel::Warn &&
                            e.message.find("model explorer settings could not be written") != std::string::npos);
    EXPECT_TRUE(warned);
    // The next change writes the whole tree again.
    ASSERT_TRUE(explorer->setData(buildings.sibling(buildings.row(), 2), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(XmlLintAccepts(explorerFile));
    // This file now carries the earlier visibility change too, because a save writes the tree and
    // not only the latest switch.
    EXPECT_NE(readFile(), previous);
}

} // namespace
