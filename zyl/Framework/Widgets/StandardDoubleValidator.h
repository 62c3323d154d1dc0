#pragma once

#include "pvframework_export.h"

#include <QDoubleValidator>

namespace zyl {

// A number field's validator that takes any plain number inside its range,
// whatever its count of decimals: an empty text, a lone decimal point or a
// leading "-" (when the range reaches below 0) are Intermediate; a text
// that is no number is Invalid; a number outside the range is Intermediate.
class PVFRAMEWORK_EXPORT StandardDoubleValidator : public QDoubleValidator {
    Q_OBJECT
public:
    StandardDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr);

    State validate(QString& text, int& position) const override;
};

} // namespace zyl
