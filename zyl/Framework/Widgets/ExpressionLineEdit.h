#pragma once

#include "pvframework_export.h"

#include "ClassType.h"
#include "UnitConverter.h"
#include "Widgets/ExtendedLineEdit.h"

#include <map>
#include <memory>
#include <string>

class QAction;

namespace vexa {
class Database;
class TableDef;
} // namespace vexa

namespace zyl {

// The value of one target attribute given as a constant or as an expression
// over the columns of a source table. An editable combo box whose drop-down
// lists the source columns by name and puts a chosen column into the field
// in its identifier form ("Roof Height" becomes "\"Roof Height\""). Inside
// the field, from the outer edge inwards: the style chooser button (style
// attributes of feature classes, class type above 200, and only while the
// application has registered a city-model UI wrapper), the expression
// editor button (always) and the unit button with a menu of the length or
// speed units (unit type 1 or 2).
//
// The text of the field is the value or expression; callers follow
// editTextChanged and unitChanged. The field keeps its own copies of the
// attribute name and of the source table's schema, and one use of the
// source connection, which goes back to the pool when the field is bound
// anew or destroyed.
//
// GUI thread only; the expression editor and the choosers run modally.
class PVFRAMEWORK_EXPORT ExpressionLineEdit : public ExtendedComboBox {
    Q_OBJECT
public:
    ExpressionLineEdit(QWidget* parent = nullptr, const wchar_t* attribute = nullptr, UnitType unitType = NoUnitType,
                       bool isFilter = false);
    ~ExpressionLineEdit() override;

    // Binds the source table (copied), the target class type and the source
    // connection: the field takes over the caller's use of database (which
    // may be null) and hands back the one it held before.
    void set(const vexa::TableDef& table, ClassType classType, vexa::Database* database);
    // Copies the name (null: none) and decides whether it is a style
    // attribute; the buttons are not updated.
    void setAttribute(const wchar_t* attribute);
    void setIsFilter(bool isFilter);
    // A new unit menu for the unit type (units 0 to 9 for lengths, 10 and 11
    // for speeds); shows or hides the unit and style buttons.
    void setUnitType(UnitType unitType);
    // Selects the unit without emitting unitChanged; a unit that the menu
    // does not offer makes the unit undefined (12) and leaves the button's
    // text as it was. Nothing on a field without unit type.
    void setUnit(Unit unit);
    Unit getUnit() const;

    // For the owner's tests and style sheets: the three actions and the
    // field's own copy of the source schema.
    QAction* expressionAction() const;
    QAction* styleAction() const;
    QAction* unitAction() const;
    const vexa::TableDef& tableDef() const;
    const wchar_t* attribute() const;
    bool isFilter() const;
    UnitType unitType() const;
    ClassType classType() const;
    bool isStyleAttribute() const;

signals:
    void unitChanged(int unit);

protected slots:
    void onMenuAction(QAction* action);
    void onMenuAction();
    void onUnitAction(QAction* action);
    void onUnitAction();

private:
    void updateButtons();
    void runExpressionEditor();
    void runStyleChooser();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zyl
