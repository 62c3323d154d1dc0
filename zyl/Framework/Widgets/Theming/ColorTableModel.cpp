/*
 * Presents a shared ThemingItem as a table without keeping a copy of its buckets, so reads fetch
 * from the theme and an edit changes it at once for whoever else holds it. Without a theme the
 * table has no rows. Colours travel under ColorRole, texts under DisplayRole.
 */
#include "Widgets/Theming/ColorTableModel.h"

#include "Utils/ColorConversion.h"
#include "Utils/VexaConversion.h"

#include "ThemingItem.h"

#include <QColor>
#include <QCoreApplication>

#include <cmath>

namespace zyl {

ColorTableModel::ColorTableModel(std::shared_ptr<ThemingItem> theme, QObject* parent)
    : QAbstractTableModel(parent)
    , m_theme(std::move(theme))
{
}

int ColorTableModel::rowCount(const QModelIndex&) const
{
    return m_theme ? static_cast<int>(m_theme->getNumValidBuckets()) : 0;
}

int ColorTableModel::columnCount(const QModelIndex&) const
{
    return 4;
}

// Reals get two decimals, and more when the ends lie less than 1 apart. For 0.12 and 0.15 the gap
// is 0.03, -log10 is about 1.52, rounded up 2, plus 2 makes 4 decimals: "0.1200" and "0.1500".
// Equal ends skip the logarithm, which has no finite value at 0.
void ColorTableModel::RangeTexts(const QVariant& low, const QVariant& high, QString& lowText, QString& highText)
{
    if (low.type() == QVariant::Double && high.type() == QVariant::Double) {
        int decimals = 2;
        const double d = std::fabs(high.toDouble() - low.toDouble());
        if (d != 0.0 && std::log10(d) < 0.0)
            decimals = static_cast<int>(std::ceil(-std::log10(d))) + 2;
        lowText = QString::number(low.toDouble(), 'f', decimals);
        highText = QString::number(high.toDouble(), 'f', decimals);
    } else {
        lowText = low.toString();
        highText = high.toString();
    }
    if (lowText.isEmpty())
        lowText = QCoreApplication::translate("QObject", "<empty>");
    if (highText.isEmpty())
        highText = QCoreApplication::translate("QObject", "<empty>");
}

QVariant ColorTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_theme || index.row() >= rowCount())
        return QVariant();
    const auto row = static_cast<uint32_t>(index.row());
    // Answered before the column is looked at, so a view can ask any cell of the row for the
    // bucket's colour.
    if (role == ColorRole) {
        QColor color;
        ColorConversion::Color4B2QColor(m_theme->getColorAtIndex(row), color);
        return color;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0: return ColorConversion::QColor2ARGB(data(index, ColorRole).value<QColor>());
    case 1:
    case 2: {
        vexa::Value low, high;
        m_theme->getRangeAtIndex(low, high, row);
        QString lowText, highText;
        RangeTexts(vexa2qtVariant(low), vexa2qtVariant(high), lowText, highText);
        return index.column() == 1 ? lowText : highText;
    }
    default: return QVariant();
    }
}

bool ColorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == ColorRole && index.isValid() && index.column() == 0 && m_theme && index.row() < rowCount()) {
        const QColor color = value.canConvert<QColor>() ? value.value<QColor>() : QColor();
        Color4B c;
        ColorConversion::QColor2Color4B(color, c);
        m_theme->setColorAtIndex(c, static_cast<uint32_t>(index.row()));
        // Sent without a role list, which tells views that every role may have changed; the ARGB
        // text in this cell changes along with the colour.
        emit dataChanged(index, index);
        return true;
    }
    return QAbstractItemModel::setData(index, value, role);
}

QVariant ColorTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("Color");
    case 1: return tr("From");
    case 2: return tr("To");
    default: return QVariant();
    }
}

Qt::ItemFlags ColorTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Without the editable flag the view would not open the delegate's colour dialog on column 0.
    return index.column() == 0 ? base | Qt::ItemIsEditable : base;
}

} // namespace zyl
