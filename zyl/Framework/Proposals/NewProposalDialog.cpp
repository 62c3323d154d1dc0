/*
 * Asks for the name and description of a new proposal. The constructor builds the widgets, starts
 * with OK disabled and sets a validator on the name field; each edit by the user then passes
 * through activateOkButton, which looks only at whether the name is empty. The caller reads name
 * and description from the widgets, so the dialog must still exist then.
 */
#include "Proposals/NewProposalDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zyl {

class Ui_NewProposalDialog {
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameLineEdit = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* descLabel = nullptr;
    QPlainTextEdit* descTextEdit = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Lays out a grid above a line and a button row. Widgets get the dialog as parent, while inner
    // layouts are created without one and are taken over by addLayout.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("NewProposalDialog"));
        dialog->resize(387, 278);
        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        nameLabel = new QLabel(dialog);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        gridLayout->addWidget(nameLabel, 0, 0);
        // Takes grid columns 1 and 2, so that both input fields line up in column 3.
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum), 0, 1, 1, 2);
        nameLineEdit = new QLineEdit(dialog);
        nameLineEdit->setObjectName(QStringLiteral("nameLineEdit"));
        gridLayout->addWidget(nameLineEdit, 0, 3);
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        descLabel = new QLabel(dialog);
        descLabel->setObjectName(QStringLiteral("descLabel"));
        verticalLayout->addWidget(descLabel);
        // The expanding spacer takes the free height below the label and keeps it level with the
        // top of the text field.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        gridLayout->addLayout(verticalLayout, 1, 0, 1, 2);
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum), 1, 2);
        descTextEdit = new QPlainTextEdit(dialog);
        descTextEdit->setObjectName(QStringLiteral("descTextEdit"));
        gridLayout->addWidget(descTextEdit, 1, 3);
        verticalLayout_2->addLayout(gridLayout);
        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_2->addWidget(line);
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        // Takes the free width and so pushes the buttons to the right.
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        horizontalLayout_2->addWidget(buttonBox);
        verticalLayout_2->addLayout(horizontalLayout_2);
        retranslateUi(dialog);
    }

    // Writes to the labels, so it can run only after setupUi has created them.
    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("NewProposalDialog", "Add New Proposal"));
        nameLabel->setText(QCoreApplication::translate("NewProposalDialog", "Name:"));
        descLabel->setText(QCoreApplication::translate("NewProposalDialog", "Description:"));
    }
};

// One or more of the listed characters, each group with an optional "/" before it. roads/v2
// matches as "roads" and "/v2"; a//b does not, as a slash must be followed by a listed character,
// and neither does a name with a blank.
const char* const NewProposalDialog::NamePattern = "(/?[A-Za-z0-9_#{}]+)*";

NewProposalDialog::NewProposalDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_shared<Ui_NewProposalDialog>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // textEdited is not sent for the initial empty text, so the starting state has to be set by
    // hand.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited reports typing by the user, not setText: code that fills in the name has to
    // update the button itself.
    connect(m_ui->nameLineEdit, &QLineEdit::textEdited, this, &NewProposalDialog::activateOkButton);
    auto* validator =
        new QRegExpValidator(QRegExp(QLatin1String(NamePattern), Qt::CaseSensitive, QRegExp::RegExp), this);
    m_ui->nameLineEdit->setValidator(validator);
}

NewProposalDialog::~NewProposalDialog() = default;

QString NewProposalDialog::name() const
{
    return m_ui->nameLineEdit->text();
}

// Plain text with its line breaks; it may be empty and has no effect on OK.
QString NewProposalDialog::description() const
{
    return m_ui->descTextEdit->toPlainText();
}

void NewProposalDialog::activateOkButton(const QString& text)
{
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

} // namespace zyl
