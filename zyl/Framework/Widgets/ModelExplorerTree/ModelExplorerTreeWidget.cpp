/*
 * Shows one model in two stacked trees. The constructor swaps the form's placeholders for the
 * views; setModel() then binds both views and emits modelHasChanged, which the panel itself
 * handles by sizing the sections and enabling the buttons. The sections are sized again on panel
 * resize, expand-all and finished model creation. Selection changes of both trees arrive in one
 * slot, which clears the opposite tree.
 */
#include "Widgets/ModelExplorerTree/ModelExplorerTreeWidget.h"

#include "Widgets/ModelExplorerTree/AModelExplorerItem.h"
#include "Widgets/ModelExplorerTree/ModelExplorerModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerProxyModel.h"
#include "Widgets/ModelExplorerTree/ModelExplorerTreeView.h"

#include "ui_ModelExplorerTreeWidget.h"

#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>

namespace zyl {

namespace {

// Puts the view into the splitter where the placeholder was.
void ReplaceInSplitter(QSplitter* splitter, QWidget*& placeholder, QWidget* view)
{
    // Read before the delete, which takes the placeholder out of the splitter and loses its place.
    // indexOf() gives -1 for a widget the splitter does not hold; the view then goes first.
    const int position = splitter->indexOf(placeholder);
    delete placeholder;
    placeholder = nullptr;
    splitter->insertWidget(std::max(position, 0), view);
}

} // namespace

ModelExplorerTreeWidget::ModelExplorerTreeWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(std::make_shared<Ui::ModelExplorerTreeWidget>())
{
    m_ui->setupUi(this);
    m_baseView = new ModelExplorerTreeView(this);
    m_baseView->setObjectName(QStringLiteral("baseModelTree"));
    m_baseView->setProxyModel(new ModelExplorerProxyModel(ModelExplorerProxyModel::LayerControlledRows, m_baseView));
    m_otherView = new ModelExplorerTreeView(this);
    m_otherView->setObjectName(QStringLiteral("otherModelTree"));
    m_otherView->setProxyModel(new ModelExplorerProxyModel(ModelExplorerProxyModel::OtherRows, m_otherView));
    QWidget* base = m_ui->placeholderBaseModel;
    QWidget* other = m_ui->placeholderNoneBase;
    ReplaceInSplitter(m_ui->splitter, base, m_baseView);
    ReplaceInSplitter(m_ui->splitter, other, m_otherView);
    // ReplaceInSplitter() nulled only the local copies; the form's own pointers would still name
    // deleted widgets.
    m_ui->placeholderBaseModel = nullptr;
    m_ui->placeholderNoneBase = nullptr;
    connect(m_ui->bttCollapse, &QToolButton::clicked, this, &ModelExplorerTreeWidget::onCollapsAll);
    connect(m_ui->bttExpand, &QToolButton::clicked, this, &ModelExplorerTreeWidget::onExpandAll);
    connect(this, &ModelExplorerTreeWidget::modelHasChanged, this, &ModelExplorerTreeWidget::onModelHasChanged);
}

ModelExplorerTreeWidget::~ModelExplorerTreeWidget() = default;

// For a panel of 500, hints 120 and 300 give {120, 380}. Hints 400 and 300 give {400, 300}, more
// than the panel has, and QSplitter shrinks both in proportion.
QList<int> ModelExplorerTreeWidget::SplitterSizes(int panelHeight, int baseHint, int otherHint)
{
    return {baseHint, std::max(panelHeight - baseHint, std::min(panelHeight, otherHint))};
}

void ModelExplorerTreeWidget::setModel(ModelExplorerModel* model)
{
    // The model bound before (another document's) no longer reaches the
    // panel.
    if (m_model && m_model != model)
        disconnect(m_model.data(), &ModelExplorerModel::modelCreationFinished, this,
                   &ModelExplorerTreeWidget::onModelCreationFinished);
    m_model = model;
    m_baseView->setModel(model);
    m_otherView->setModel(model);
    if (model)
        connect(model, &ModelExplorerModel::modelCreationFinished, this,
                &ModelExplorerTreeWidget::onModelCreationFinished, Qt::UniqueConnection);
    // Done after the binding, because a Qt item view can get a new selection model along with its
    // model. The unique connection keeps a repeated call from connecting the same one twice.
    for (ModelExplorerTreeView* view : {m_baseView, m_otherView})
        if (QItemSelectionModel* selection = view->selectionModel())
            connect(selection, &QItemSelectionModel::selectionChanged, this,
                    &ModelExplorerTreeWidget::onSelectionChanged, Qt::UniqueConnection);
    emit modelHasChanged(model);
}

void ModelExplorerTreeWidget::onModelHasChanged(ModelExplorerModel* model)
{
    resizeSplitterSections();
    m_ui->bttExpand->setEnabled(model != nullptr);
    m_ui->bttCollapse->setEnabled(model != nullptr);
}

void ModelExplorerTreeWidget::resizeSplitterSections()
{
    // A resize event arriving before the constructor has made both views would find null pointers
    // here.
    if (!m_baseView || !m_otherView)
        return;
    m_ui->splitter->setSizes(
        SplitterSizes(height(), m_baseView->sizeHint().height(), m_otherView->sizeHint().height()));
}

void ModelExplorerTreeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeSplitterSections();
}

void ModelExplorerTreeWidget::onExpandAll()
{
    m_baseView->expandAll();
    m_otherView->expandAll();
    resizeSplitterSections();
}

void ModelExplorerTreeWidget::onCollapsAll()
{
    m_baseView->collapseAll();
    m_otherView->collapseAll();
}

void ModelExplorerTreeWidget::onModelCreationFinished()
{
    resizeSplitterSections();
}

void ModelExplorerTreeWidget::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Going from no selection to row A passes. Going from A to B in the same tree also deselects A
    // and returns here: the other tree was already cleared when A was selected.
    if (selected.isEmpty() || !deselected.isEmpty())
        return;
    const QModelIndexList indexes = selected.first().indexes();
    if (indexes.isEmpty())
        return;
    // A selection made in one tree clears the other's, without signals.
    ModelExplorerTreeView* other = indexes.first().data(LayerControlledRole).toBool() ? m_otherView : m_baseView;
    QItemSelectionModel* selection = other->selectionModel();
    if (selection && selection->hasSelection()) {
        // reset() emits no selectionChanged, so the view is not told to repaint and would go on
        // drawing the old selection without the update below.
        selection->reset();
        other->viewport()->update();
    }
}

} // namespace zyl
