#pragma once

#include "pvframework_export.h"

#include <QStandardItem>

#include <memory>

namespace zyl {

class ThemingItem;
struct ThemingConfig;

// The item of a theme row: the name, and the check box for on and off.
class PVFRAMEWORK_EXPORT AThemingModelItem : public QStandardItem {
public:
    explicit AThemingModelItem(const QString& text);
};

// A theme row of ThemingModel (type 1001); keeps its theme and builds its
// bucket rows: one per bucket up to 64, else one summary row for all.
class PVFRAMEWORK_EXPORT ThemingModelItem : public AThemingModelItem {
public:
    static constexpr int MaxBucketRows = 64;
    static constexpr int Type = QStandardItem::UserType + 1;

    explicit ThemingModelItem(std::shared_ptr<ThemingItem> theme);

    int type() const override;
    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

    const std::shared_ptr<ThemingItem>& theme() const { return m_theme; }
    void getConfig(ThemingConfig& config) const;
    void validateBucketNumber();
    bool bucketNumInvalid() const;
    // Applies an edited configuration, computes the theme and rebuilds the rows.
    void reconfigure(const ThemingConfig& config);
    void rebuildBucketRows();

private:
    std::shared_ptr<ThemingItem> m_theme;
};

} // namespace zyl
