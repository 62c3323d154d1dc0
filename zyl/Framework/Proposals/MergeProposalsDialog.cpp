/*
 * Shows the versions other than the current one in a list and gives back the chosen name. The
 * constructor builds the widgets, fills the list and ties the OK button to the list's current
 * entry; the caller reads name after the dialog was accepted.
 */
#include "Proposals/MergeProposalsDialog.h"

#include "DbVersions.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include <string>
#include <vector>

namespace zyl {

class Ui_MergeProposalsDialog {
public:
    QLabel* label = nullptr;
    QListView* listView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Places the widgets at fixed positions, without a layout. The dialog is their parent and
    // deletes them, so the members are plain pointers.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("MergeProposalsDialog"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->resize(291, 335);
        dialog->setAutoFillBackground(false);
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setGeometry(QRect(10, 20, 231, 16));
        QFont font = label->font();
        font.setPointSize(8);
        label->setFont(font);
        listView = new QListView(dialog);
        listView->setObjectName(QStringLiteral("listView"));
        listView->setGeometry(QRect(10, 50, 271, 221));
        listView->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
        // Entries of a QStringListModel can be edited by default; without this a double click
        // could change a name that the caller then looks for.
        listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listView->setResizeMode(QListView::Adjust);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setGeometry(QRect(30, 280, 231, 32));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttonBox->setCenterButtons(true);
        dialog->setWindowTitle(QCoreApplication::translate("MergeProposalsDialog", "Merge Proposals"));
        label->setText(QCoreApplication::translate("MergeProposalsDialog", "Select Proposal to Merge into current:"));
    }
};

MergeProposalsDialog::MergeProposalsDialog(DbVersions* versions, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_shared<Ui_MergeProposalsDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QStringList names;
    // Without versions the list stays empty and OK stays disabled.
    if (versions) {
        std::vector<std::wstring> all;
        std::wstring current;
        versions->ListVersions(all, current);
        // With versions A, B and C and B as the current one, the list shows A and C.
        for (const std::wstring& name : all)
            if (name != current)
                names.append(QString::fromStdWString(name));
    }
    m_ui->listView->setModel(new QStringListModel(names, m_ui->listView));
    // Merging needs a proposal: OK follows the current entry of the list.
    activateOkButton(QString());
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to an earlier one would be lost.
    connect(m_ui->listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { activateOkButton(current.data(Qt::DisplayRole).toString()); });
}

MergeProposalsDialog::~MergeProposalsDialog() = default;

QString MergeProposalsDialog::name() const
{
    // The current entry is read, the same one that drives the OK button, so both agree.
    const QModelIndex current = m_ui->listView->currentIndex();
    return current.isValid() ? current.data(Qt::DisplayRole).toString() : QString();
}

void MergeProposalsDialog::activateOkButton(const QString& text)
{
    // The button exists because setupUi asked for the standard Ok button.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

} // namespace zyl
