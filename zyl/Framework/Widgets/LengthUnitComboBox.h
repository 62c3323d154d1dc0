#pragma once

#include <QComboBox>

#include "UnitConverter.h"
#include "pvframework_export.h"

namespace zyl {

// A combo box of the ten length units, by their translated English names,
// with the unit as each entry's data (Qt::UserRole). It starts on the
// application's length unit and follows it when the application's unit
// changes.
class PVFRAMEWORK_EXPORT LengthUnitComboBox : public QComboBox {
public:
    explicit LengthUnitComboBox(QWidget* parent = nullptr);

    // The current entry's unit; Undefined when the entry has no data.
    Unit currentLengthUnit() const;
    // Selects the entry of that unit; a unit no entry carries changes nothing.
    void setCurrentLengthUnit(Unit unit);
};

} // namespace zyl
