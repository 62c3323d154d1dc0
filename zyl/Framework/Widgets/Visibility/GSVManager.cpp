/*
 * Wires a tree of base layers, a move bar and two buttons to the model of the active document.
 * Activating a document swaps the model in onDocumentActivated(), which also refreshes the button
 * states. Selection changes decide which moves are offered, and the model's dirtyChanged signal
 * decides whether Apply is enabled. Closing goes through accept(), which commits, or reject(),
 * which resets the model.
 */
#include "Widgets/Visibility/GSVManager.h"
#include "Utils/DialogRunner.h"

#include "Widgets/Visibility/GSVModel.h"
#include "Widgets/Visibility/GSVTreeView.h"
#include "Widgets/Visibility/VerticalMoveBar.h"
#include "ZylApplication.h"
#include "ZylDocument.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// Expands horizontally: one on each side centres the move bar, a single one pushes the buttons to
// the right. The layout owns the item it is given, so each place needs a new one.
QSpacerItem* NewSpacer()
{
    return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

GSVManager::GSVManager(QWidget* parent, Qt::WindowFlags f) : QDialog(parent, f)
{
    setWindowTitle(tr("Base Layer Management"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Has no parent yet; adding it to the dialog's layout below makes it a child of the dialog.
    m_treeView = new GSVTreeView(nullptr);

    auto* top = new QHBoxLayout();
    top->addItem(NewSpacer());
    m_moveBar = new VerticalMoveBar(this);
    top->addWidget(m_moveBar);
    top->addItem(NewSpacer());

    auto* bottom = new QHBoxLayout();
    bottom->addItem(NewSpacer());
    m_applyButton = new QPushButton(tr("Apply"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    bottom->addWidget(m_applyButton);
    bottom->addWidget(m_cancelButton);
    m_applyButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_treeView);
    layout->addLayout(bottom);

    connect(m_applyButton, &QPushButton::clicked, this, &GSVManager::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &GSVManager::reject);
    connect(m_moveBar, &VerticalMoveBar::moveBegin, this, &GSVManager::moveBegin);
    connect(m_moveBar, &VerticalMoveBar::moveUp, this, &GSVManager::moveUp);
    connect(m_moveBar, &VerticalMoveBar::moveDown, this, &GSVManager::moveDown);
    connect(m_moveBar, &VerticalMoveBar::moveEnd, this, &GSVManager::moveEnd);
    ZylApplication* app = ZylApplication::Instance();
    if (app)
        connect(app, &ZylApplication::DocumentActivated, this, &GSVManager::onDocumentActivated);
    // Runs last because it uses the tree, the move bar and the Apply button.
    onDocumentActivated(app ? app->ActiveDocument() : nullptr);
}

GSVManager::~GSVManager() = default;

void GSVManager::onDocumentActivated(ZylDocument* document)
{
    // The old model has to be disconnected before the pointer is replaced, or its changes would go
    // on switching Apply.
    if (m_model)
        disconnect(m_model, &GSVModel::dirtyChanged, this, &GSVManager::onDirtyChanged);
    // Null without a document, or when the service is not a GSVModel; the dialog then has no model
    // to edit.
    m_model = document ? dynamic_cast<GSVModel*>(document->Service<IGSVModel>().get()) : nullptr;
    m_treeView->setGSVModel(m_model);
    onSelectionChanged();
    m_applyButton->setEnabled(false);
    if (!m_model)
        return;
    connect(m_model, &GSVModel::dirtyChanged, this, &GSVManager::onDirtyChanged, Qt::UniqueConnection);
    // This connection is not undone on a switch, so the unique flag prevents a second one when the
    // view keeps its selection model.
    if (QItemSelectionModel* selection = m_treeView->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &GSVManager::onSelectionChanged,
                Qt::UniqueConnection);
}

void GSVManager::onSelectionChanged()
{
    m_moveBar->setButtonsEnabled(false, false, false, false);
    QItemSelectionModel* selection = m_treeView->selectionModel();
    if (!m_model || !selection)
        return;
    QModelIndexList rows = selection->selectedRows(GSVModel::NameColumn);
    if (rows.isEmpty())
        return;
    // selectedRows() promises no order, while first and last below need the topmost and bottommost
    // row.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Data sources of one group only.
    const QModelIndex group = rows.first().parent();
    // A row without a valid parent is a group heading, which cannot be moved.
    for (const QModelIndex& row : rows)
        if (!row.parent().isValid() || row.parent() != group)
            return;
    if (group.data(GSVModel::BaseLayerIdRole).toInt() == GSVModel::RoadsAndRailways)
        return;
    const int first = rows.first().row();
    const int last = rows.last().row();
    const int count = m_model->rowCount(group);
    const bool single = rows.size() == 1;
    // The outer two moves need a single row. With rows 0 and 2 of 4 selected, first is 0 and last
    // is 2, so the third flag alone is set; with just row 1 selected, all four are.
    m_moveBar->setButtonsEnabled(single && first > 0, first > 0, last < count - 1, single && last < count - 1);
}

void GSVManager::onDirtyChanged(bool dirty)
{
    m_applyButton->setEnabled(dirty);
}

bool GSVManager::event(QEvent* e)
{
    if (e->type() == QEvent::Show) {
        // Shrinks first so that adjustSize() works from the prepared tree's hint and not from an
        // earlier size.
        resize(0, 0);
        m_treeView->prepareView();
        adjustSize();
    }
    return QDialog::event(e);
}

QSize GSVManager::sizeHint() const
{
    QSize hint = QDialog::sizeHint();
    // What the tree wants beyond what it shows. With a difference of 150 by 0 and a scroll bar 17
    // wide, the hint grows by 167 by 0. While the tree is not visible its region is empty, so its
    // whole hint counts.
    QSize d = m_treeView->sizeHint() - m_treeView->visibleRegion().boundingRect().size();
    if (d.width() > 0)
        d.rwidth() += m_treeView->verticalScrollBar()->width();
    if (d.height() > 0)
        d.rheight() += m_treeView->horizontalScrollBar()->height();
    if (d.width() + d.height() > 0)
        hint += d;
    return hint;
}

void GSVManager::accept()
{
    if (m_model && m_model->isDirty() && !m_model->commit(true)) {
        zyl::DialogRunner::Warning(
            this, tr("Internal Error"),
            tr("There occured an error while applying the made changes.\n(See the current log for "
               "details)."),
            QMessageBox::Ok, QMessageBox::NoButton);
        // The edits stay, to be applied again or cancelled.
        return;
    }
    QDialog::accept();
}

// Escape and the window's close button also end here in a QDialog, so they drop the edits just as
// Cancel does.
void GSVManager::reject()
{
    if (m_model)
        m_model->reset();
    QDialog::reject();
}

// This slot and the three after it leave the move to the tree; a resulting change of the model
// comes back through onDirtyChanged().
void GSVManager::moveBegin()
{
    m_treeView->moveBegin();
}

void GSVManager::moveEnd()
{
    m_treeView->moveEnd();
}

void GSVManager::moveUp()
{
    m_treeView->moveUp();
}

void GSVManager::moveDown()
{
    m_treeView->moveDown();
}

} // namespace zyl
