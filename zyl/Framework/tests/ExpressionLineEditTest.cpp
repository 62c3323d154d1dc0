// The value-or-expression field: its unit menu per unit type, the source
// columns offered as identifier expressions, the style chooser button and
// its choosers (a recording wrapper stands in for the city-model UI
// library), and the expression editor run over a model made by the core's
// writers, with the user played by a timer inside the modal run.

#include "DocumentTestSupport.h"
#include "WidgetTestFixture.h"

#include "Utils/SmartCityUIWrapper.h"
#include "Widgets/ExpressionLineEdit.h"

#include "ExpressionEditorDialog.h"

#include "TableDef.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <functional>

using zyl::ExpressionLineEdit;

namespace {

// The columns "Height" (double), "Roof Height" (double), "dist.m" (a name
// with a dot) and "Name" (text).
vexa::TableDef SourceTable()
{
    vexa::ColumnDef columns[4];
    columns[0].Initialize(L"Height", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[1].Initialize(L"Roof Height", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[2].Initialize(L"dist.m", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    columns[3].Initialize(L"Name", vexa::ColumnDef::String, 0, vexa::Value(), nullptr);
    vexa::TableDef table;
    table.Initialize(L"Source", L"Source", columns, 4, -1, -1, 0);
    return table;
}

QToolButton* ButtonOf(const ExpressionLineEdit& field, QAction* action)
{
    for (QToolButton* button : field.lineEdit()->findChildren<QToolButton*>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

bool Shown(const ExpressionLineEdit& field, QAction* action)
{
    QToolButton* button = ButtonOf(field, action);
    return button && !button->isHidden();
}

QStringList MenuTexts(QAction* unitAction)
{
    QStringList texts;
    if (unitAction->menu())
        for (QAction* action : unitAction->menu()->actions())
            texts << action->text();
    return texts;
}

// Answers the choosers with set texts and records what they were asked.
class RecordingChooser : public zyl::SmartCityUIWrapper {
public:
    QString answer;
    QStringList asked;

    QString chooseMaterial(const QString& current) override
    {
        asked << QStringLiteral("material:") + current;
        return answer;
    }
    QString chooseStyle(const QString& className, const QString& current) override
    {
        asked << QStringLiteral("style:%1:%2").arg(className, current);
        return answer;
    }
    QString chooseStyleByType(int classType, const QString& current) override
    {
        asked << QStringLiteral("type:%1:%2").arg(classType).arg(current);
        return answer;
    }
    const QPixmap& stylePreview(const SmartCity::APIStyles::StyleBase*, bool) override { return m_none; }
    void resetStyles() override {}
    void refreshCatalogs(const QStringList&) override {}

private:
    QPixmap m_none;
};

// Registers the chooser for one scope.
struct Registered {
    explicit Registered(zyl::SmartCityUIWrapper* chooser) { zyl::SmartCityUIWrapper::SetInstance(chooser); }
    ~Registered() { zyl::SmartCityUIWrapper::SetInstance(nullptr); }
};

} // namespace

using ExpressionLineEditTest = fwtest::WidgetTest;

TEST_F(ExpressionLineEditTest, UnitMenuFollowsTheUnitType)
{
    const struct {
        zyl::UnitType type;
        QStringList units;
    } cases[] = {
        {zyl::NoUnitType, {}},
        {zyl::LengthUnitType, {"mm", "cm", "m", "km", "in", "ft", "yd", "mi", "pt", "ftUS"}},
        {zyl::SpeedUnitType, {"km/h", "mph"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ExpressionLineEdit field(nullptr, L"Height", c.type);
        EXPECT_EQ(MenuTexts(field.unitAction()), c.units);
        EXPECT_EQ(Shown(field, field.unitAction()), c.type != zyl::NoUnitType);
        EXPECT_TRUE(Shown(field, field.expressionAction()));
        EXPECT_EQ(field.getUnit(), zyl::Undefined);
        QSignalSpy changed(&field, &ExpressionLineEdit::unitChanged);
        // From code: selected without a signal; a unit of the other kind is
        // undefined; nothing at all without a unit type.
        const zyl::Unit own = c.type == zyl::SpeedUnitType ? zyl::MilesPerHour : zyl::Feet;
        const zyl::Unit other = c.type == zyl::SpeedUnitType ? zyl::Meters : zyl::KilometersPerHour;
        field.setUnit(own);
        EXPECT_EQ(field.getUnit(), c.type == zyl::NoUnitType ? zyl::Undefined : own);
        const QString shown = field.unitAction()->text();
        field.setUnit(other);
        EXPECT_EQ(field.getUnit(), zyl::Undefined);
        EXPECT_EQ(field.unitAction()->text(), shown);
        EXPECT_EQ(changed.count(), 0);
        if (c.type == zyl::NoUnitType) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        EXPECT_EQ(shown, QString::fromLatin1(zyl::UnitConverter::UnitToEnglishAbbr(own)));
        // From the menu: the same unit again still tells the caller.
        for (int pick = 0; pick < 2; ++pick) {
            QAction* first = field.unitAction()->menu()->actions().front();
            first->trigger();
            EXPECT_TRUE(first->isChecked());
            EXPECT_EQ(field.getUnit(), first->data().toInt());
            EXPECT_EQ(field.unitAction()->text(), c.units.front());
        }
        ASSERT_EQ(changed.count(), 2);
        EXPECT_EQ(changed.at(1).at(0).toInt(),
                  c.type == zyl::SpeedUnitType ? zyl::KilometersPerHour : zyl::Millimeters);
    }
}

TEST_F(ExpressionLineEditTest, AnotherUnitTypeReplacesTheMenu)
{
    ExpressionLineEdit field(nullptr, L"Height", zyl::LengthUnitType);
    field.setUnitType(zyl::SpeedUnitType);
    EXPECT_EQ(MenuTexts(field.unitAction()), (QStringList{"km/h", "mph"}));
    // No length unit of the earlier menu can be chosen any more.
    field.setUnit(zyl::Meters);
    EXPECT_EQ(field.getUnit(), zyl::Undefined);
    field.setUnit(zyl::KilometersPerHour);
    EXPECT_EQ(field.getUnit(), zyl::KilometersPerHour);
    field.setUnitType(zyl::NoUnitType);
    EXPECT_FALSE(Shown(field, field.unitAction()));
}

TEST_F(ExpressionLineEditTest, DropDownListsNamesAndPutsIdentifierExpressions)
{
    ExpressionLineEdit field(nullptr, L"Height");
    field.setEditText(QStringLiteral("3 * 2"));
    field.set(SourceTable(), zyl::ClassTypeBuildings, nullptr);
    // Binding a source keeps the value.
    EXPECT_EQ(field.currentText(), QStringLiteral("3 * 2"));
    const struct {
        int row;
        const char* listed;
        const char* put;
    } cases[] = {
        {0, "Height", "Height"},
        {1, "Roof Height", "\"Roof Height\""},
        {2, "dist.m", "\"dist.m\""},
        {3, "Name", "Name"},
    };
    ASSERT_EQ(field.count(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(field.model()->index(c.row, 0).data(Qt::DisplayRole).toString(), QString::fromUtf8(c.listed));
        EXPECT_EQ(field.model()->index(c.row, 0).data(Qt::EditRole).toString(), QString::fromUtf8(c.put));
        EXPECT_FALSE(field.model()->index(c.row, 0).data(Qt::ToolTipRole).isValid());
        field.setCurrentIndex(c.row);
        EXPECT_EQ(field.currentText(), QString::fromUtf8(c.put));
    }
    EXPECT_FALSE(field.model()->index(4, 0).data(Qt::DisplayRole).isValid());
    // The field's own copy of the schema: a new binding shows the new table.
    vexa::ColumnDef one;
    one.Initialize(L"Width", vexa::ColumnDef::Double, 0, vexa::Value(), nullptr);
    vexa::TableDef other;
    other.Initialize(L"Other", L"Other", &one, 1, -1, -1, 0);
    field.set(other, zyl::ClassTypeBuildings, nullptr);
    ASSERT_EQ(field.count(), 1);
    EXPECT_EQ(field.itemText(0), QStringLiteral("Width"));
    EXPECT_EQ(field.currentText(), QStringLiteral("Name"));
}

TEST_F(ExpressionLineEditTest, KeepsItsOwnCopyOfTheAttributeName)
{
    auto name = std::make_unique<std::wstring>(L"RuleStyle");
    ExpressionLineEdit field(nullptr, name->c_str());
    // The caller's text dies and its memory is reused.
    name->assign(L"XXXXXXXXX");
    name.reset();
    ASSERT_NE(field.attribute(), nullptr);
    EXPECT_EQ(std::wstring(field.attribute()), L"RuleStyle");
    EXPECT_TRUE(field.isStyleAttribute());
    field.setAttribute(nullptr);
    EXPECT_EQ(field.attribute(), nullptr);
    EXPECT_FALSE(field.isStyleAttribute());
}

TEST_F(ExpressionLineEditTest, StyleButtonOnlyForStyleAttributesOfFeatureClassesWithAChooser)
{
    RecordingChooser chooser;
    const struct {
        const wchar_t* attribute;
        int classType;
        bool registered;
        bool shown;
    } cases[] = {
        {L"RuleStyle", 200, true, false},   {L"RuleStyle", 201, true, true},      {L"ManualStyle", 208, true, true},
        {L"RoofMaterial", 208, true, true}, {L"RoofMaterial", 208, false, false}, {L"rulestyle", 208, true, false},
        {L"Height", 208, true, false},      {nullptr, 208, true, false},          {L"RuleStyle", -5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.attribute ? QString::fromWCharArray(c.attribute) : QStringLiteral("(none)"))
                         .arg(c.classType)
                         .arg(c.registered)
                         .toStdString());
        std::unique_ptr<Registered> registration;
        if (c.registered)
            registration = std::make_unique<Registered>(&chooser);
        ExpressionLineEdit field(nullptr, c.attribute);
        EXPECT_FALSE(Shown(field, field.styleAction()));
        field.set(SourceTable(), zyl::ClassType(c.classType), nullptr);
        EXPECT_EQ(Shown(field, field.styleAction()), c.shown);
        EXPECT_TRUE(Shown(field, field.expressionAction()));
    }
}

TEST_F(ExpressionLineEditTest, StyleChoosersTakeAndGiveQuotedNames)
{
    RecordingChooser chooser;
    Registered registration(&chooser);
    const struct {
        const wchar_t* attribute;
        const char* before;
        const char* answer;
        const char* asked;
        const char* after;
    } cases[] = {
        {L"RoofMaterial", "'Slate'", "Tiles/Red", "material:Slate", "'Tiles/Red'"},
        {L"RuleStyle", "'Old Town'", "Glass", "type:208:Old Town", "'Glass'"},
        {L"ManualStyle", "x", "Glass", "type:208:", "'Glass'"},
        {L"ManualStyle", "", "Glass", "type:208:", "'Glass'"},
        // Nothing chosen: the field stays.
        {L"RuleStyle", "'Old Town'", "", "type:208:Old Town", "'Old Town'"},
        // A quote inside a name is doubled in the field and single for the chooser.
        {L"RuleStyle", "'Miller''s'", "Baker's", "type:208:Miller's", "'Baker''s'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ExpressionLineEdit field(nullptr, c.attribute);
        field.set(SourceTable(), zyl::ClassTypeBuildings, nullptr);
        field.setEditText(QString::fromUtf8(c.before));
        QSignalSpy edits(&field, &QComboBox::editTextChanged);
        chooser.asked.clear();
        chooser.answer = QString::fromUtf8(c.answer);
        field.styleAction()->trigger();
        EXPECT_EQ(chooser.asked, QStringList{QString::fromUtf8(c.asked)});
        EXPECT_EQ(field.currentText(), QString::fromUtf8(c.after));
        EXPECT_EQ(edits.count(), *c.answer ? 1 : 0);
    }
    // Unregistered after the field was made: no chooser is asked.
    ExpressionLineEdit field(nullptr, L"RuleStyle");
    field.set(SourceTable(), zyl::ClassTypeBuildings, nullptr);
    zyl::SmartCityUIWrapper::SetInstance(nullptr);
    chooser.asked.clear();
    field.styleAction()->trigger();
    EXPECT_TRUE(chooser.asked.isEmpty());
}

namespace {

class ExpressionLineEditDocumentTest : public doctest::DocumentTest {
protected:
    // Plays the user in the next modal expression editor: step gets the
    // dialog, its title and the expression it opened with.
    static void WhenEditorShows(std::function<void(zyl_ExpressionUI::ExpressionEditorDialog&)> step)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [step, poll] {
            auto* dialog = qobject_cast<zyl_ExpressionUI::ExpressionEditorDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                step(*dialog);
                *poll = nullptr;
                return;
            }
            QTimer::singleShot(10, [poll] {
                if (*poll)
                    (*poll)();
            });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
    }
};

} // namespace

TEST_F(ExpressionLineEditDocumentTest, ExpressionEditorEditsTheFieldsText)
{
    doctest::ModelContent content;
    content.buildings = 2;
    zyl::ZylDocument* document = open(makeModel(QStringLiteral("expressions"), content));
    ASSERT_NE(document, nullptr);
    const std::shared_ptr<zyl::Database> db = document->City()->Db();
    const vexa::TableDef* buildings = db->Schema()[L"Buildings"];
    ASSERT_NE(buildings, nullptr);
    ExpressionLineEdit field(nullptr, L"RoofHeight", zyl::LengthUnitType);
    field.set(*buildings, zyl::ClassTypeBuildings, db->GetPooledConnection());
    field.setEditText(QStringLiteral("FeatId * 2"));

    // Accepted: the editor's expression replaces the text. The title names
    // the attribute by its display name in the model's schema.
    QString title, initial;
    WhenEditorShows([&](zyl_ExpressionUI::ExpressionEditorDialog& dialog) {
        title = dialog.windowTitle();
        initial = dialog.expression();
        dialog.setExpression(QStringLiteral("RoofHeight + 1"));
        dialog.accept();
    });
    field.expressionAction()->trigger();
    EXPECT_EQ(title, QStringLiteral("Expression Editor - Roof Height"));
    EXPECT_EQ(initial, QStringLiteral("FeatId * 2"));
    EXPECT_EQ(field.currentText(), QStringLiteral("RoofHeight + 1"));

    // Cancelled: the text stays.
    WhenEditorShows([](zyl_ExpressionUI::ExpressionEditorDialog& dialog) {
        dialog.setExpression(QStringLiteral("FeatId"));
        dialog.reject();
    });
    field.expressionAction()->trigger();
    EXPECT_EQ(field.currentText(), QStringLiteral("RoofHeight + 1"));

    // The source connection goes back to the pool with the field's next
    // binding; the field still edits over its copy of the schema.
    field.set(*buildings, zyl::ClassTypeBuildings, nullptr);
    EXPECT_EQ(field.count(), buildings->ColumnCount());
}
