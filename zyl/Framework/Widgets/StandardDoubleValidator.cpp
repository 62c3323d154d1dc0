/*
 * Judges a typed number by its range alone and leaves the decimals limit unused, so half-typed
 * entries stay editable.
 */
#include "Widgets/StandardDoubleValidator.h"

#include <QLocale>

namespace zyl {

StandardDoubleValidator::StandardDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    setNotation(QDoubleValidator::StandardNotation);
}

QValidator::State StandardDoubleValidator::validate(QString& text, int& position) const
{
    if (text.isEmpty() || text == QString(QLocale().decimalPoint()))
        return Intermediate;
    if (text.startsWith(QLatin1Char('-')) && position == 1 && bottom() < 0)
        return Intermediate;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return Invalid;
    // Out of range is still Intermediate because more digits may mend it: with a range from 10 to
    // 99, "5" can become "50".
    return value >= bottom() && value <= top() ? Acceptable : Intermediate;
}

} // namespace zyl
