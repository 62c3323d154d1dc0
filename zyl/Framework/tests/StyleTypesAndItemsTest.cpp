// The style types' table, the meta-types of item data, the base items'
// child look-up and uniqueness checks, and the style drag payload.

#include <gtest/gtest.h>

#include <filesystem>

#include <QMetaType>
#include <QVariant>

#include "Stylization/StyleMimeData.h"
#include "Stylization/StyleTypes.h"
#include "Stylization/StylizationItem.h"
#include "DefaultStyles.h"
#include "ScratchFolder.h"

using namespace SmartCity::APIStyles;

namespace {

// One expected entry of the table: the row in the type list, the catalogue value and the shown
// text.
struct TypeRow {
    int row;
    int value;
    const char* text;
};

TEST(StyleTypes, TableInRowOrderWithValuesAndTexts)
{
    // Row order and value order differ, so neither number can be computed from the other: value 12
    // stands in row 3, and value 3 comes last in row 10. Each entry is therefore checked in both
    // directions.
    const TypeRow expected[] = {{0, 0, "Barrier"},         {1, 2, "Facade"},       {2, 4, "Material"},
                                {3, 12, "Material Group"}, {4, 11, "Model"},       {5, 6, "Pipe Connector"},
                                {6, 5, "Pipeline"},        {7, 9, "Railway"},      {8, 8, "Road"},
                                {9, 10, "Water Area"},     {10, 3, "Facade Theme"}};
    for (const TypeRow& r : expected) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(zyl::StyleTypeValueOfRow(r.row), r.value);
        EXPECT_EQ(zyl::StyleTypeRowOfValue(r.value), r.row);
        EXPECT_EQ(zyl::StyleTypeDisplayText(r.value), QString::fromLatin1(r.text));
    }
    // Valid rows run from 0 to 10. One past the end and one before the start both give -1, which
    // no entry uses as its value.
    EXPECT_EQ(zyl::StyleTypeValueOfRow(11), -1);
    EXPECT_EQ(zyl::StyleTypeValueOfRow(-1), -1);
}

TEST(StyleTypes, ValuesWithoutTypeItemAreUnknown)
{
    // 1 and 7 are gaps inside the used range of 0 to 12; the others lie outside it. As -1 is
    // unknown too, the result of a failed row look-up can be passed on and still gives the
    // fallback text.
    for (int value : {1, 7, -1, 13, 99}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(zyl::StyleTypeRowOfValue(value), -1);
        EXPECT_EQ(zyl::StyleTypeDisplayText(value), QStringLiteral("UNKNOWN_CATALOG_TYPE"));
    }
}

TEST(StyleTypes, TableValuesMatchTheLibrarysTypes)
{
// Expanded once for each entry of the style type list. It compares the library's own constant with
// the number written in the list, so renumbering on either side fails here; the text and resolve
// arguments are not used.
#define CHECK_ROW(Type, Value, Text, Resolve) EXPECT_EQ(int(Type::Catalogue), Value) << #Type;
    PLENVIA_STYLE_TYPES(CHECK_ROW)
#undef CHECK_ROW
}

// The names item data is documented with, as Qt 5 spells them after
// normalising ("> >" between nested templates) and as qvariant_cast finds them.
TEST(StyleTypes, MetaTypesRegisteredUnderTheirWrittenNames)
{
    // Looking up a type by its name finds only names already registered, so this call has to come
    // before the loop.
    zyl::RegisterStyleMetaTypes();
    struct Name {
        const char* name;
        int id;
    };
    const Name names[] = {
        {"const SmartCity::CatalogueManager*", qMetaTypeId<const SmartCity::CatalogueManager*>()},
        {"SP<SmartCity::APIStyles::StyleBase>", qMetaTypeId<SP<StyleBase>>()},
        {"const SmartCity::PtrVector<SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::BarrierStyle> >*",
         qMetaTypeId<const SmartCity::PtrVector<StyleCatalog<BarrierStyle>>*>()},
        {"const SmartCity::APIStyles::StyleCatalog<SmartCity::APIStyles::StreetStyle>*",
         qMetaTypeId<const StyleCatalog<StreetStyle>*>()},
        {"const SmartCity::APIStyles::FacadeTheme*", qMetaTypeId<const FacadeTheme*>()},
        {"SP<SmartCity::APIStyles::Material>", qMetaTypeId<SP<Material>>()},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        // The first check ties the written name to the id of the C++ type. The second shows that
        // the name is already in Qt's normalised form, since normalising it changes nothing.
        EXPECT_EQ(QMetaType::type(n.name), n.id);
        EXPECT_EQ(QMetaObject::normalizedType(n.name), QByteArray(n.name));
    }

    BarrierStyle style(BarrierStyle::GetTypeName(), L"Wall");
    // The variant remembers the exact static type it was given. Without the cast it would hold a
    // pointer to non-const, which is a different meta-type from the one asked for in the next
    // line.
    const QVariant object = QVariant::fromValue(static_cast<const BarrierStyle*>(&style));
    EXPECT_EQ(qvariant_cast<const BarrierStyle*>(object), &style);
    // The variant is given a clone, so the address that comes back differs from the local style
    // while the name is carried over.
    const QVariant shared = QVariant::fromValue(SP<StyleBase>(style.clone()));
    const SP<StyleBase> copy = qvariant_cast<SP<StyleBase>>(shared);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &style);
    EXPECT_EQ(copy->name, L"Wall");
}

// A minimal concrete item to exercise the base class.
class PlainItem : public zyl::AStylizationItem {
public:
    // Null and empty strings differ here: a null argument leaves its role unset, while an empty
    // but non-null one would be stored.
    explicit PlainItem(const QString& id = {}, const QString& name = {})
    {
        if (!id.isNull())
            setData(id, zyl::IdRole);
        if (!name.isNull())
            setData(name, Qt::DisplayRole);
    }
    int type() const override { return zyl::CatalogueItemType; }
    CatalogueType getStyleType() const override { return BarrierCatalogue; }
    // This text is also the fallback id: the uniqueness checks below put it in place of an empty
    // candidate.
    QString getTypeDisplayName() const override { return QStringLiteral("Barrier style"); }
    void writeToFile() override {}
};

TEST(StylizationItem, ChildByIdTakesTheLowestRowAndSkipsOthers)
{
    // Row 0 will hold a plain Qt item, rows 1 and 2 two items with the same id. The parent owns
    // what is appended, hence no delete for the raw pointers.
    PlainItem parent;
    parent.appendRow(new QStandardItem(QStringLiteral("foreign")));
    auto* first = new PlainItem(QStringLiteral("Roads"));
    auto* second = new PlainItem(QStringLiteral("Roads"));
    parent.appendRow(first);
    parent.appendRow(second);
    // Of the two matches the one in row 1 wins. A null id matches nothing, not even the plain item
    // that has no id, and the comparison is case-sensitive.
    EXPECT_EQ(parent.child(QStringLiteral("Roads")), first);
    EXPECT_EQ(parent.child(QString()), nullptr);
    EXPECT_EQ(parent.child(QStringLiteral("roads")), nullptr);
    // Row 0 exists but holds an item of a foreign type, so the typed look-up gives null just as it
    // does for the absent row 5.
    EXPECT_EQ(parent.child(0, 0), nullptr);
    EXPECT_EQ(parent.child(2, 0), second);
    EXPECT_EQ(parent.child(5, 0), nullptr);
    // The base class answers false to both requests, even though row 0 is there to be removed.
    EXPECT_FALSE(parent.insertChildItems(0, 1));
    EXPECT_FALSE(parent.removeChildItems(0, 1));
}

TEST(StylizationItem, UniqueChildIdsAreNumbered)
{
    // The candidate is passed by reference and may be rewritten; the result is the text expected
    // after the call.
    struct Case {
        QStringList existing;
        QString candidate;
        bool unique;
        QString result;
    };
    // Numbering starts at 2 and takes the first free number: with "Roads" and "Roads (2)" taken,
    // "Roads" becomes "Roads (3)". An empty candidate counts as not unique even without children,
    // and its replacement is numbered in the same way if needed.
    const Case cases[] = {
        {{}, QStringLiteral("Roads"), true, QStringLiteral("Roads")},
        {{QStringLiteral("Roads")}, QStringLiteral("Roads"), false, QStringLiteral("Roads (2)")},
        {{QStringLiteral("Roads"), QStringLiteral("Roads (2)")},
         QStringLiteral("Roads"),
         false,
         QStringLiteral("Roads (3)")},
        {{}, QString(), false, QStringLiteral("Barrier style")},
        {{QStringLiteral("Barrier style")}, QString(), false, QStringLiteral("Barrier style (2)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate.toStdString() + " among " + c.existing.join(',').toStdString());
        PlainItem parent;
        // All children share one display name, so only their ids can decide the outcome.
        for (const QString& id : c.existing)
            parent.appendRow(new PlainItem(id, QStringLiteral("n")));
        // The check writes to its argument, so it gets a copy of the constant case.
        QString text = c.candidate;
        EXPECT_EQ(parent.isUniqueChildId(text, nullptr), c.unique);
        EXPECT_EQ(text, c.result);
    }
}

TEST(StylizationItem, SiblingChecksLeaveTheItemItselfOut)
{
    PlainItem parent;
    auto* a = new PlainItem(QStringLiteral("A"), QStringLiteral("Alpha"));
    auto* b = new PlainItem(QStringLiteral("B"), QStringLiteral("Beta"));
    parent.appendRow(a);
    parent.appendRow(b);
    QString id = QStringLiteral("A");
    // The id "A" is in use, but only by the asking item, so it is accepted unchanged. The name
    // "Alpha" belongs to the other item, so b is offered "Alpha (2)".
    EXPECT_TRUE(a->isUniqueSiblingId(id));
    EXPECT_EQ(id, QStringLiteral("A"));
    QString name = QStringLiteral("Alpha");
    EXPECT_FALSE(b->isUniqueSiblingName(name));
    EXPECT_EQ(name, QStringLiteral("Alpha (2)"));

    // Without a parent both checks answer false. The id check still fills in an empty id, while
    // the name check leaves its text alone, so false does not by itself mean that the text was
    // changed.
    PlainItem orphan;
    QString empty;
    EXPECT_FALSE(orphan.isUniqueSiblingId(empty));
    EXPECT_EQ(empty, QStringLiteral("Barrier style"));
    QString kept = QStringLiteral("X");
    EXPECT_FALSE(orphan.isUniqueSiblingName(kept));
    EXPECT_EQ(kept, QStringLiteral("X"));
}

TEST(StyleMimeData, CarriesTheStyleItselfAndNoFormats)
{
    BarrierStyle style(BarrierStyle::GetTypeName(), L"Wall");
    style.setCatID(L"Walls");
    // Two payloads of one style both refer to the original object and not to copies of it.
    zyl::StyleMimeData first(&style);
    zyl::StyleMimeData second(&style);
    EXPECT_EQ(first.reference(), &style);
    EXPECT_EQ(second.reference(), &style);
    EXPECT_TRUE(first.formats().isEmpty());
    EXPECT_FALSE(first.hasFormat(QStringLiteral("text/plain")));
    EXPECT_FALSE(first.hasFormat(QString()));
    EXPECT_EQ(first.styleType(), BarrierCatalogue);
    EXPECT_EQ(first.referenceId(), L"Walls:" + style.id);
    // Qt hands a drop target its payload as a base-class pointer. With no formats offered, this
    // cast is how the receiver gets to the style.
    QObject* asObject = &first;
    EXPECT_EQ(qobject_cast<zyl::StyleMimeData*>(asObject), &first);
    EXPECT_STREQ(first.metaObject()->className(), "zyl::StyleMimeData");
    // The style is not in the manager's collection: it does not resolve.
    EXPECT_EQ(first.resolve(), nullptr);
    zyl::StyleMimeData none(nullptr);
    EXPECT_EQ(none.reference(), nullptr);
    EXPECT_EQ(none.resolve(), nullptr);
    EXPECT_EQ(none.styleType(), NoCatalogue);
}

// The payload finds its style again while the manager holds it, and gives
// null once the style is removed or the catalogues are reloaded.
TEST(StyleMimeData, ResolvesOnlyWhileTheStyleIsHeld)
{
    plenviatest::ScratchFolder scratch("pvframework-mime");
    // The trailing slash matters: the styles folder name is appended directly to this path.
    const std::wstring city = QString::fromStdString(scratch.path() + "/city.files/").toStdWString();
    std::filesystem::create_directories(scratch.path() + "/city.files/styles");
    std::wstring error;
    ASSERT_TRUE(SmartCity::DefaultStyles::Write(city + L"styles/", error));
    SmartCity::SmartCityGenerator::Settings settings;
    settings.setCityPath(city);
    settings.setResourcePath(QString::fromStdString(scratch.path() + "/resources/").toStdWString());
    auto& manager = SmartCity::CatalogueManager::GetInstance();
    ASSERT_TRUE(manager.load(settings, true));

    // Gives the first style of the first street catalogue, or null if there is none. It is called
    // again after a removal because an earlier pointer may no longer be valid.
    auto firstStreet = [&manager]() -> const StreetStyle* {
        const auto* catalogues = manager.getStreetCatalogs();
        if (catalogues->empty() || (*catalogues->begin())->styles.empty())
            return nullptr;
        return (*catalogues->begin())->styles.begin()->second.get();
    };
    const StreetStyle* street = firstStreet();
    ASSERT_NE(street, nullptr);
    {
        zyl::StyleMimeData payload(street);
        EXPECT_EQ(payload.resolve(), street);
        manager.removeStyle(street);
        EXPECT_EQ(payload.resolve(), nullptr);
    }
    street = firstStreet();
    ASSERT_NE(street, nullptr);
    // The payload is made before the reload, so that it refers to an object of the earlier load.
    zyl::StyleMimeData payload(street);
    ASSERT_EQ(payload.resolve(), street);
    ASSERT_TRUE(manager.load(settings, true));
    // Reloaded: a style with the same reference id exists, but not this one.
    EXPECT_NE(manager.resolveAny(StreetCatalogue, payload.referenceId()), nullptr);
    EXPECT_EQ(payload.resolve(), nullptr);
    // The manager is one shared instance, so its catalogues are emptied for whatever runs next in
    // this process.
    manager.clearCatalogs();
}

} // namespace
