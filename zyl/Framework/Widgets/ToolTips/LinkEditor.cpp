/*
 * Wraps a link editor and OK and Cancel buttons in a dialog; callers put the definition in with
 * setText and read it back with text after acceptance.
 */
#include "Widgets/ToolTips/LinkEditor.h"

#include "Widgets/ToolTips/LinkEdit.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace zyl {

LinkEditor::LinkEditor(const QString& className, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LinkEditor"));
    setWindowTitle(QCoreApplication::translate("LinkEditor", "Edit Link"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new LinkEdit(this);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    adjustSize();
    resize(400, height());
    // The height that adjustSize found becomes the maximum, so the dialog can grow in width but
    // not in height.
    setMaximumHeight(height());
    m_edit->setFeatureClasses(QStringList{className});
}

QString LinkEditor::text() const
{
    // Plain text in both directions keeps tags in the definition as typed.
    return m_edit->toPlainText();
}

void LinkEditor::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

} // namespace zyl
