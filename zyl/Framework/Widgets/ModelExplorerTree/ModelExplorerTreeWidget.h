#pragma once

#include "pvframework_export.h"

#include <QItemSelection>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class ModelExplorerTreeWidget;
}

namespace zyl {

class ModelExplorerModel;
class ModelExplorerTreeView;

// The model explorer panel of the main window's dock "Model Explorer": two
// model explorer trees in a vertical splitter, above the rows of the
// ground layer's category, below all others, with buttons to expand and
// collapse both. The splitter gives the upper tree the height of its rows
// and the lower one at least the rest; at most one of the trees keeps a
// selection. The panel never owns the model it shows (its document does).
// GUI thread only.
class PVFRAMEWORK_EXPORT ModelExplorerTreeWidget : public QWidget {
    Q_OBJECT
public:
    explicit ModelExplorerTreeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ModelExplorerTreeWidget() override;

    // Binds both trees to the model (null: no model); a model bound before
    // no longer reaches the panel.
    void setModel(ModelExplorerModel* model);

    ModelExplorerTreeView* baseView() const { return m_baseView; }
    ModelExplorerTreeView* otherView() const { return m_otherView; }

    // The sizes of the upper and lower section for a panel of that height
    // and the height hints of the two trees.
    static QList<int> SplitterSizes(int panelHeight, int baseHint, int otherHint);

signals:
    void modelHasChanged(ModelExplorerModel* model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onModelHasChanged(ModelExplorerModel* model);
    void onExpandAll();
    void onCollapsAll();
    void onModelCreationFinished();
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    void resizeSplitterSections();

    std::shared_ptr<Ui::ModelExplorerTreeWidget> m_ui;
    ModelExplorerTreeView* m_baseView = nullptr;
    ModelExplorerTreeView* m_otherView = nullptr;
    QPointer<ModelExplorerModel> m_model;
};

} // namespace zyl
