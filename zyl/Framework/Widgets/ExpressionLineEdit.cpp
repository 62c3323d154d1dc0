#include "Widgets/ExpressionLineEdit.h"

#include "Model/ModelCity.h"
#include "Utils/SmartCityUIWrapper.h"
#include "Utils/ZYLExpressionEditor.h"

#include "Building.h"
#include "CityDatabase.h"
#include "CityFeature.h"
#include "DbHandle.h"
#include "Log.h"
#include "TableDef.h"
#include "VexaCatch.h"
#include "VexaIdentifier.h"
#include "VexaPtr.h"

#include <QAbstractListModel>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <exception>

namespace zyl {

namespace {

// The expression editor's option words: the first one always, the second
// for a filter or for a value expression.
constexpr int kEditorOptions = 1015;
constexpr int kEditorFilterOptions = 69664;
constexpr int kEditorValueOptions = 528416;

// Style choosers exist for the feature classes, whose types start above
// this one.
constexpr int kLastNonFeatureClassType = 200;

QString UnitText(Unit unit)
{
    const char* abbreviation = UnitConverter::UnitToEnglishAbbr(unit);
    return abbreviation ? QCoreApplication::translate("zyl::UnitConverter", abbreviation) : QString();
}

// The column in the form an expression names it: quoted when the name is
// not a plain identifier. A name the layer cannot make an identifier of is
// given as it is.
QString IdentifierText(const wchar_t* column)
{
    std::wstring text;
    std::wstring message;
    const bool made = VexaCatch(
        [&] {
            VexaPtr<VexaIdentifier> identifier(VexaIdentifier::CreateName(column));
            text = identifier->ToString();
        },
        message);
    if (!made) {
        ZYL_LOG_WARN(L"Widgets\\ExpressionLineEdit: no identifier for the column " << column << L": " << message);
        return QString::fromWCharArray(column);
    }
    return QString::fromStdWString(text);
}

// The source table's columns: their names to read in the list, their
// identifier expressions to edit (what a choice puts into the field). Reads
// the field's own table definition, so it always shows the current one.
class AttributeListModel : public QAbstractListModel {
public:
    AttributeListModel(const vexa::TableDef* table, QObject* parent) : QAbstractListModel(parent), m_table(table) {}

    int rowCount(const QModelIndex& = QModelIndex()) const override { return m_table->ColumnCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_table->ColumnCount())
            return QVariant();
        const wchar_t* name = (*m_table)[index.row()].Name();
        if (role == Qt::DisplayRole)
            return QString::fromWCharArray(name);
        if (role == Qt::EditRole)
            return IdentifierText(name);
        return QVariant();
    }

private:
    const vexa::TableDef* m_table;
};

// A quoted text literal of the expression language: single quotes, an
// embedded quote doubled.
QString QuotedText(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The inside of a quoted text: the text without its first and last
// character (empty below two characters), doubled quotes made single.
QString UnquotedText(const QString& text)
{
    if (text.size() < 2)
        return QString();
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

} // namespace

struct ExpressionLineEdit::Private {
    bool hasAttribute = false;
    std::wstring attribute;
    QAction* expressionAction = nullptr;
    QAction* styleAction = nullptr;
    QAction* unitAction = nullptr;
    QMenu* unitMenu = nullptr;
    std::map<int, QAction*> unitMap;
    vexa::DbHandle database;
    ClassType classType = ClassTypeNone;
    vexa::TableDef table;
    bool isFilter = false;
    UnitType unitType = NoUnitType;
    bool isStyle = false;
    Unit unit = Undefined;
};

ExpressionLineEdit::ExpressionLineEdit(QWidget* parent, const wchar_t* attribute, UnitType unitType, bool isFilter)
    : ExtendedComboBox(parent)
    , d(new Private)
{
    d->isFilter = isFilter;
    d->expressionAction =
        new QAction(QIcon(QStringLiteral(":/Icons/Common/datamapping.png")), tr("Expression Editor..."), this);
    d->styleAction = new QAction(QIcon(QStringLiteral(":/Icons/Common/edit_32.png")), tr("Style Chooser..."), this);
    d->unitAction = new QAction(tr(""), this);
    setAttribute(attribute);
    setUnitType(unitType);
    connect(d->expressionAction, &QAction::triggered, this, qOverload<>(&ExpressionLineEdit::onMenuAction));
    connect(d->styleAction, &QAction::triggered, this, qOverload<>(&ExpressionLineEdit::onMenuAction));
    // The unit button opens its menu on a plain click and shows the unit's
    // abbreviation; it sits innermost, the style button at the outer edge.
    QToolButton* unitButton = registerButton(d->unitAction);
    unitButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    unitButton->setPopupMode(QToolButton::InstantPopup);
    unitButton->setArrowType(Qt::NoArrow);
    registerButton(d->expressionAction);
    registerButton(d->styleAction);
    updateButtons();
}

ExpressionLineEdit::~ExpressionLineEdit() = default;

void ExpressionLineEdit::set(const vexa::TableDef& table, ClassType classType, vexa::Database* database)
{
    const QSignalBlocker blocker(this);
    d->database = database;
    d->classType = classType;
    d->table = table;
    updateButtons();
    // A new model makes the combo box select its first row, which would
    // replace the value: the field keeps what it held.
    const QString text = currentText();
    setModel(new AttributeListModel(&d->table, this));
    setCurrentIndex(-1);
    setEditText(text);
}

void ExpressionLineEdit::setAttribute(const wchar_t* attribute)
{
    d->hasAttribute = attribute != nullptr;
    d->attribute = attribute ? attribute : L"";
    d->isStyle =
        d->hasAttribute && (d->attribute == Building::_RoofMaterial() || d->attribute == CityFeature::_RuleStyle() ||
                            d->attribute == CityFeature::_ManualStyle());
}

void ExpressionLineEdit::setIsFilter(bool isFilter)
{
    d->isFilter = isFilter;
}

void ExpressionLineEdit::setUnitType(UnitType unitType)
{
    // The menu of an earlier unit type goes with its actions, so that no
    // unit of another kind stays selectable through setUnit.
    if (d->unitMenu)
        d->unitMenu->deleteLater();
    d->unitMap.clear();
    d->unitMenu = new QMenu(this);
    auto* group = new QActionGroup(d->unitMenu);
    group->setExclusive(true);
    d->unitAction->setMenu(d->unitMenu);
    if (unitType != NoUnitType) {
        const bool speed = unitType == SpeedUnitType;
        const int first = speed ? SpeedUnitsBegin : LengthUnitsBegin;
        const int end = speed ? SpeedUnitsEnd : LengthUnitsEnd;
        for (int unit = first; unit < end; ++unit) {
            auto* action = new QAction(UnitText(Unit(unit)), group);
            action->setData(unit);
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, qOverload<>(&ExpressionLineEdit::onUnitAction));
            d->unitMenu->addAction(action);
            d->unitMap[unit] = action;
        }
    }
    d->unitType = unitType;
    updateButtons();
}

void ExpressionLineEdit::setUnit(Unit unit)
{
    if (d->unitType == NoUnitType)
        return;
    const QSignalBlocker blocker(this);
    const auto found = d->unitMap.find(unit);
    if (found == d->unitMap.end()) {
        d->unit = Undefined;
        return;
    }
    found->second->setChecked(true);
    onUnitAction(found->second);
}

Unit ExpressionLineEdit::getUnit() const
{
    return d->unit;
}

QAction* ExpressionLineEdit::expressionAction() const
{
    return d->expressionAction;
}

QAction* ExpressionLineEdit::styleAction() const
{
    return d->styleAction;
}

QAction* ExpressionLineEdit::unitAction() const
{
    return d->unitAction;
}

const vexa::TableDef& ExpressionLineEdit::tableDef() const
{
    return d->table;
}

const wchar_t* ExpressionLineEdit::attribute() const
{
    return d->hasAttribute ? d->attribute.c_str() : nullptr;
}

bool ExpressionLineEdit::isFilter() const
{
    return d->isFilter;
}

UnitType ExpressionLineEdit::unitType() const
{
    return d->unitType;
}

ClassType ExpressionLineEdit::classType() const
{
    return d->classType;
}

bool ExpressionLineEdit::isStyleAttribute() const
{
    return d->isStyle;
}

void ExpressionLineEdit::updateButtons()
{
    const QSignalBlocker blocker(this);
    setButtonVisible(d->unitAction, d->unitType != NoUnitType);
    // The choosers come from the city-model UI library, which the program
    // registers: without it there is nothing to choose with.
    setButtonVisible(d->styleAction, d->isStyle && static_cast<int>(d->classType) > kLastNonFeatureClassType &&
                                         SmartCityUIWrapper::Instance() != nullptr);
    setButtonVisible(d->expressionAction, true);
}

void ExpressionLineEdit::onMenuAction(QAction* action)
{
    // Nothing may leave a slot: a failing editor or chooser leaves the
    // field as it was.
    try {
        if (action == d->expressionAction)
            runExpressionEditor();
        else if (action == d->styleAction)
            runStyleChooser();
    } catch (const std::exception& e) {
        ZYL_LOG_ERROR(L"Widgets\\ExpressionLineEdit: " << e.what());
    } catch (VexaException* e) {
        const wchar_t* message = e->GetExceptionMessage();
        ZYL_LOG_ERROR(L"Widgets\\ExpressionLineEdit: " << (message ? message : L""));
        e->Release();
    } catch (...) {
        ZYL_LOG_ERROR(L"Widgets\\ExpressionLineEdit: the dialog failed");
    }
}

void ExpressionLineEdit::onMenuAction()
{
    onMenuAction(qobject_cast<QAction*>(sender()));
}

void ExpressionLineEdit::onUnitAction(QAction* action)
{
    if (!action)
        return;
    const Unit unit = Unit(action->data().toInt());
    d->unitAction->setText(UnitText(unit));
    d->unit = unit;
    if (auto* field = qobject_cast<ExtendedLineEdit*>(lineEdit()))
        field->refresh();
    emit unitChanged(unit);
}

void ExpressionLineEdit::onUnitAction()
{
    onUnitAction(qobject_cast<QAction*>(sender()));
}

void ExpressionLineEdit::runExpressionEditor()
{
    // The functions and the attribute's display name come from the active
    // model; without one, from the field's own source.
    const std::shared_ptr<Database>& model = ModelCity::GetActiveCityDb();
    vexa::DbHandle modelConnection(model ? model->GetPooledConnection() : nullptr);
    const vexa::Database* functions =
        modelConnection ? static_cast<vexa::Database*>(modelConnection) : static_cast<vexa::Database*>(d->database);
    ZYLExpressionEditor editor(functions, kEditorOptions, d->isFilter ? kEditorFilterOptions : kEditorValueOptions);
    std::wstring name;
    if (d->hasAttribute)
        name = model ? model->GetSchemaInfo().displayName(d->attribute) : d->attribute;
    if (!editor.ExecuteDialog(d->database, &d->table, name, currentText().toStdWString()))
        return;
    setEditText(QString::fromStdWString(editor.Query()));
}

void ExpressionLineEdit::runStyleChooser()
{
    SmartCityUIWrapper* chooser = SmartCityUIWrapper::Instance();
    if (!chooser || !d->isStyle)
        return;
    const QString current = UnquotedText(currentText());
    const QString chosen = d->attribute == Building::_RoofMaterial()
                               ? chooser->chooseMaterial(current)
                               : chooser->chooseStyleByType(static_cast<int>(d->classType), current);
    if (!chosen.isEmpty())
        setEditText(QuotedText(chosen));
}

} // namespace zyl
