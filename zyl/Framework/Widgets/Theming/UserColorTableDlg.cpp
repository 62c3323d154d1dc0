/*
 * Builds the whole dialog in its constructor: a table view over the given theme, and buttons wired
 * straight to accept and reject. The model and the delegate do the reading and editing of colours.
 * Closing therefore has nothing to save or undo, and the shared pointer keeps the theme alive
 * while the dialog exists.
 */
#include "Widgets/Theming/UserColorTableDlg.h"

#include "Widgets/Theming/ColorTableDelegate.h"
#include "Widgets/Theming/ColorTableModel.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace zyl {

UserColorTableDlg::UserColorTableDlg(std::shared_ptr<ThemingItem> theme, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_theme(std::move(theme))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("UserColorTableDlg"));
    resize(439, 284);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("colorTableView"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setCascadingSectionResizes(false);
    m_view->verticalHeader()->setVisible(false);
    m_layout->addWidget(m_view);
    m_buttons = new QDialogButtonBox(this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setOrientation(Qt::Horizontal);
    m_buttons->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    m_layout->addWidget(m_buttons);
    setWindowTitle(QCoreApplication::translate("UserColorTableDlg", "Setup user defined colors"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);

    // Takes the question-mark button out of the title bar and leaves the caller's other window
    // flags alone.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // A view takes no ownership of its model or delegate, so the dialog becomes their parent.
    auto* model = new ColorTableModel(m_theme, this);
    auto* delegate = new ColorTableDelegate(this);
    m_view->setModel(model);
    m_view->setItemDelegate(delegate);

    // Settings for single columns must follow setModel, which gives the header its sections.
    QHeaderView* header = m_view->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 100);
    m_view->resizeColumnToContents(1);
    m_view->resizeColumnToContents(2);
}

} // namespace zyl
