#pragma once

#include "pvframework_export.h"

#include <QModelIndexList>
#include <QTreeView>

class QMenu;

namespace zyl {

class ThemingFilterProxy;
class ThemingModel;

// The tree of the theming panel over a theme filter proxy: one row per
// theme, its name across both columns, and beneath it the theme's bucket
// rows (colour strip and value range). Only theme rows can be selected,
// several at once; every selection change is reported. Double-clicking a
// bucket's colour opens a colour dialog for that bucket alone; double-
// clicking a theme's name renames it in place. A right-click offers
// "Configure...", which asks the panel to edit the selected theme.
// GUI thread only.
class PVFRAMEWORK_EXPORT ThemingTreeView : public QTreeView {
    Q_OBJECT
public:
    // The width of the theme column after a model is set.
    static constexpr int FirstColumnWidth = 130;

    explicit ThemingTreeView(QWidget* parent = nullptr);
    ~ThemingTreeView() override;

    // Expects a ThemingFilterProxy over a ThemingModel.
    void setModel(QAbstractItemModel* model) override;
    QMenu* contextMenu() const { return m_contextMenu; }

signals:
    void selectionHasChanged(const QList<QModelIndex>& selected);
    void editSelectedTheme();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private slots:
    void updateTheme(uint themeId);
    void onDoubleClicked(const QModelIndex& index);

private:
    ThemingFilterProxy* modelAsProxy() const;
    ThemingModel* baseModel() const;

    QMenu* m_contextMenu = nullptr;
};

} // namespace zyl
