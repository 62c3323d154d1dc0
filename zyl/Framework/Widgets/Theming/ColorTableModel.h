#pragma once

#include "pvframework_export.h"

#include <QAbstractTableModel>

#include <memory>

namespace zyl {

class ThemingItem;

// The buckets of one theme as a table: the colour (column 0, editable), the
// low ("From") and the high end ("To") of each bucket's range and an empty
// fourth column. Reads and writes the theme's colours directly.
class PVFRAMEWORK_EXPORT ColorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The colour of a bucket as a QColor, in every column.
    static constexpr int ColorRole = Qt::UserRole + 1;

    explicit ColorTableModel(std::shared_ptr<ThemingItem> theme, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The texts of a bucket's two range ends as the table shows them: reals
    // with enough decimals to tell the ends apart, "<empty>" for no text.
    static void RangeTexts(const QVariant& low, const QVariant& high, QString& lowText, QString& highText);

private:
    std::shared_ptr<ThemingItem> m_theme;
};

} // namespace zyl
