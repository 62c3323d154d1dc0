/*
 * Fills a combo box with one entry per length unit and keeps it in step with the application's
 * unit in one direction: choosing an entry here does not change the application's unit.
 */
#include "Widgets/LengthUnitComboBox.h"

#include "ZylApplication.h"

#include <QCoreApplication>

namespace zyl {

LengthUnitComboBox::LengthUnitComboBox(QWidget* parent) : QComboBox(parent)
{
    for (int code = LengthUnitsBegin; code < LengthUnitsEnd; ++code) {
        const Unit unit = static_cast<Unit>(code);
        addItem(QCoreApplication::translate("zyl::UnitConverter", UnitConverter::UnitToEnglish(unit)), code);
    }
    // Without an application object the first entry stays selected. The connection ends with the
    // combo box, which is its context.
    if (ZylApplication* application = ZylApplication::Instance()) {
        setCurrentLengthUnit(application->GetLengthUnit());
        connect(application, &ZylApplication::LengthUnitChanged, this,
                [this, application] { setCurrentLengthUnit(application->GetLengthUnit()); });
    }
}

Unit LengthUnitComboBox::currentLengthUnit() const
{
    const QVariant data = currentData(Qt::UserRole);
    return data.isValid() ? static_cast<Unit>(data.toInt()) : Undefined;
}

void LengthUnitComboBox::setCurrentLengthUnit(Unit unit)
{
    const int index = findData(static_cast<int>(unit), Qt::UserRole);
    if (index >= 0)
        setCurrentIndex(index);
}

} // namespace zyl
