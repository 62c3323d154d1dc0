#pragma once

#include "pvframework_export.h"

#include "Color4B.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QStandardItem;
class QVariant;

namespace Ui {
class NewThemeDlg;
}

namespace vexa {
class Database;
}

namespace zyl {

class ColorTablePreview;
class ModelExplorerModel;
class ThemingItem;
struct ThemingConfig;

// "Theme Properties": defines one theme (name, the feature class or subset
// it colours, the property whose values drive the colours, the
// classification, the number of rules, transparency and palette). Opened
// empty to create a theme (exec, then createTheme) or filled from a theme's
// configuration to edit one (initFromConfig, exec, then getConfig).
//
// The classes and subsets come from the model explorer; only those with
// features are offered. Columns and distinct values are read from the
// active model's database on the GUI thread; the trial theme of a
// user-defined palette is computed on Qt's global pool while the dialog
// waits behind a progress window. Each list change resets the lists below
// it; a refused change puts back the previous settings. GUI thread only.
class PVFRAMEWORK_EXPORT NewThemeDlg : public QDialog {
    Q_OBJECT
public:
    // A user-defined palette holds at most this many colours.
    static constexpr int MaxUserColors = 64;
    // Position of "User Defined" in the palette list.
    static constexpr int UserPalettePosition = 3;

    explicit NewThemeDlg(const ModelExplorerModel* model, QWidget* parent = nullptr,
                         Qt::WindowFlags f = Qt::WindowFlags());
    ~NewThemeDlg() override;

    // Fills the dialog from a theme's settings for editing; false (one log
    // line) when a setting cannot be shown, and the dialog is then not to
    // be opened.
    bool initFromConfig(const ThemingConfig& config);
    // Writes the settings into a configuration made by the caller with its
    // defaults; for a whole class the subset fields stay as they were.
    void getConfig(ThemingConfig& config) const;
    // After exec(): the new theme (switched off, in no collection) when the
    // dialog was accepted, else empty.
    std::shared_ptr<ThemingItem> createTheme() const;

    // The entry text of a distribution id; empty above 5.
    static QString distributionName(unsigned id);

    // The current palette, one colour per rule.
    const std::vector<Color4B>& colorPalette() const { return m_palette; }
    uint32_t ruleCount() const { return m_ruleCount; }
    ColorTablePreview* preview() const { return m_preview; }

public slots:
    void accept() override;

private slots:
    void onFeatureClassChanged(int index);
    void onPropertyChanged(int index);
    void onDistributionChanged(int type);
    void onColorTableTypeChanged(int position);
    void onSetStartColor(QColor color);
    void onSetStartColor();
    void onSetEndColor(QColor color);
    void onSetEndColor();
    void onNumRulesChanged(int count);
    void onSetUserColor();
    void onTransparencyChanged(int value);
    void updateUIStates();

private:
    using Entry = QPair<QModelIndex, QString>;

    void buildClassList(vexa::Database* database);
    // Inserts the subsets of item (with features) after position pos of the
    // list, depth first; pos ends on the last entry inserted.
    void addSubsetEntries(QList<Entry>& entries, int& pos, const QStandardItem* item, int depth,
                          vexa::Database* database) const;
    void updatePalette();
    void updatePreview();
    void refuseUserColors(const QString& what);
    static void setEditColor(QLineEdit* edit, const QColor& color);
    static bool selectComboItemByData(QComboBox* combo, const QVariant& data);
    const QStandardItem* currentClassItem() const;

    std::unique_ptr<Ui::NewThemeDlg> m_ui;
    const ModelExplorerModel* m_model = nullptr;
    std::wstring m_className;
    std::wstring m_subsetExpression;
    std::wstring m_oldName;
    uint32_t m_ruleCount = 0;
    uint16_t m_transparency = 0;
    std::vector<Color4B> m_palette;
    QColor m_startColor = QColor(255, 0, 0, 255);
    QColor m_endColor = QColor(0, 0, 255, 255);
    ColorTablePreview* m_preview = nullptr;
    uint32_t m_distributionType = 0;
    uint32_t m_paletteType = 1;
    uint32_t m_priority = 0;
    bool m_enabled = false;
    bool m_valuesAvailable = true;
};

} // namespace zyl
