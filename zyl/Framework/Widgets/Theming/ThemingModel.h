#pragma once

#include "pvframework_export.h"

#include "Color4B.h"
#include "DocumentItemModels.h"

#include <QStandardItemModel>

#include <cstdint>
#include <memory>
#include <vector>

namespace zyl {

class ModelCity;
class ThemingItem;
class Themings;
struct ThemingConfig;

// The themes of the active document view as a two-level model: theme rows
// and their bucket rows (colour cell, range cell). Every change goes to the
// theme or the collection at once and recolours the class concerned.
// Theme files are read and themes computed on Qt's global pool while the
// GUI thread waits, its events processed, behind a modal progress window. A
// model's theme file that did not read whole is kept (DamagedModelFile) and
// replaced by the themes that were read. GUI thread only.
class PVFRAMEWORK_EXPORT ThemingModel : public QStandardItemModel, public IThemingModel {
    Q_OBJECT
public:
    enum Roles {
        ThemeIdRole = Qt::UserRole + 1,
        ThemePriorityRole,
        ThemeClassNameRole,
        BucketFirstColorRole,
        BucketLastColorRole,
        BucketCountRole,
        BucketPaletteTypeRole,
        BucketLowValueRole,
        BucketHighValueRole,
        ThemeTransparencyRole,
        BucketSetColorRole,
    };

    explicit ThemingModel(const std::shared_ptr<ModelCity>& model = nullptr, QObject* parent = nullptr);
    ~ThemingModel() override;

    void setModel(const std::shared_ptr<ModelCity>& model) override;
    // Writes the themes into the model's theme file; a model without themes
    // and without such a file gets none.
    void saveThemes() override;
    void exportThemes(const QModelIndexList& rows, const QString& fileName);
    // False when nothing was imported (the collection and rows as before).
    bool importThemes(const QString& fileName);
    // The collection the model shows and saves (the active view's themes).
    std::shared_ptr<Themings> themings() const { return m_themings.lock(); }
    void addTheme(const std::shared_ptr<ThemingItem>& theme);
    void removeTheme(uint id);
    void removeThemeByName(const QString& name);
    void updateTheme(uint id, bool refreshHighlighting);
    void updateAllThemes();
    void swapPriorities(const QModelIndex& a, const QModelIndex& b);
    QStandardItem* getThemeItem(uint id) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Colours of the item data: alpha in bits 24-31, red, green, blue below.
    static uint ToARGB(const Color4B& color);
    static Color4B FromARGB(uint argb);

    // Computes the theme on the global pool, waiting behind a progress
    // window titled title (none for an empty title); false (WARN logged, the
    // theme stays outdated) when the computation failed.
    static bool ComputeTheme(const std::shared_ptr<ThemingItem>& theme, const QString& title);
    // The same for many themes in one task, one after the other, behind one
    // progress window: true when at least one of them is computed (now or
    // before); each that failed stays outdated with a WARN line.
    static bool ComputeThemes(const std::vector<std::shared_ptr<ThemingItem>>& themes, const QString& title);
    // Recolours the class in the active view (-1: all classes).
    static void RefreshHighlighting(short classID);
    // The text of a bucket range as the model shows it.
    static QString RangeText(const QVariant& low, const QVariant& high);

public slots:
    void onFeaturesChanged(int classID) override;
    void onFeatureChanged(int classID, qint64 featureID) override;

private:
    // Writes the themes into the model's theme file, none or not.
    void writeThemes();
    void appendThemeRow(const std::shared_ptr<ThemingItem>& theme);
    void appendThemeRows(const std::vector<std::shared_ptr<ThemingItem>>& themes);

    std::weak_ptr<ModelCity> m_model;
    std::weak_ptr<Themings> m_themings;
};

} // namespace zyl
