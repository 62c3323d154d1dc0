/*
 * Builds the About box in code and fills it from the running application. The constructor lays out
 * the form first, since the form's pointers are null until then, and afterwards replaces its
 * placeholder texts with the picture, the product line and the page. The two static functions work
 * out those texts without a dialog, and the two getters read back what the widgets hold.
 */
#include "AboutDialog.h"

#include "ZylApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace zyl {

// The dialog's form.
class Ui_AboutDialogClass {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* lblImage = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QLabel* lblAppName = nullptr;
    QTextEdit* teEula = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pbOk = nullptr;

    void setupUi(QDialog* dialog)
    {
        // A name given to the dialog beforehand is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("AboutDialogClass"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->resize(525, 707);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(11, 11, 11, 11);
        lblImage = new QLabel(dialog);
        lblImage->setObjectName(QStringLiteral("lblImage"));
        verticalLayout->addWidget(lblImage);
        // Created without a parent: the outer layout adopts this row when it is added below.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(6);
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout_2->addWidget(label);
        lblAppName = new QLabel(dialog);
        lblAppName->setObjectName(QStringLiteral("lblAppName"));
        lblAppName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        horizontalLayout_2->addWidget(lblAppName);
        verticalLayout->addLayout(horizontalLayout_2);
        teEula = new QTextEdit(dialog);
        teEula->setObjectName(QStringLiteral("teEula"));
        teEula->setReadOnly(true);
        verticalLayout->addWidget(teEula);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(6);
        // The stretching spacer takes the free width and so pushes OK to the right edge.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pbOk = new QPushButton(dialog);
        pbOk->setObjectName(QStringLiteral("pbOk"));
        horizontalLayout->addWidget(pbOk);
        verticalLayout->addLayout(horizontalLayout);
        // Both calls come last: the first dereferences the widgets made above, and the second
        // finds child objects by the names they were given.
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("AboutDialogClass", "About"));
        lblImage->setText(QCoreApplication::translate("AboutDialogClass", "Image"));
        label->setText(QCoreApplication::translate("AboutDialogClass", "Version:"));
        lblAppName->setText(QString());
        pbOk->setText(QCoreApplication::translate("AboutDialogClass", "OK"));
    }
};

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), m_ui(std::make_shared<Ui_AboutDialogClass>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ZylApplication* app = ZylApplication::Instance();
    // Without an application the name is empty, and the product line and page stay empty too.
    const QString name = app ? app->GetName() : QString();
    setWindowTitle(tr("About %1").arg(name));
    m_ui->lblImage->setPixmap(QPixmap(QStringLiteral(":/Branding/about_box_image.png")));
    if (app) {
        m_ui->lblAppName->setText(
            ProductLine(app->GetOrganizationName(), name, app->GetVersion(), app->GetBuildBits()));
        m_ui->teEula->setHtml(AboutPage(QCoreApplication::applicationDirPath(), app->GetLocaleStr()));
    }
    connect(m_ui->pbOk, &QPushButton::clicked, this, &QDialog::close);
}

// Frees only the form object; the widgets it points to are children of the dialog and go with it.
AboutDialog::~AboutDialog() = default;

QString AboutDialog::ProductLine(const QString& organization, const QString& name, const QString& version, int bits)
{
    return tr("%1 %2 %3 (%4-bit)").arg(organization, name, version).arg(bits);
}

QString AboutDialog::AboutPage(const QString& folder, const QString& locale)
{
    QFile file(QStringLiteral("%1/%2/html/about.html").arg(folder, locale));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    // Without this the stream decodes with the system locale's codec, which can garble accented
    // letters.
    in.setCodec("UTF-8");
    return in.readAll();
}

QString AboutDialog::ProductText() const
{
    return m_ui->lblAppName->text();
}

QString AboutDialog::PageHtml() const
{
    // This is the editor's own markup for its document, not the text of the file, and it is not
    // empty even when no page was loaded.
    return m_ui->teEula->toHtml();
}

} // namespace zyl
