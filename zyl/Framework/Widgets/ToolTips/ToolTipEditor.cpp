/*
 * Builds the dialog around one ToolTipEdit and keeps the Preview button in step with its text.
 * Each text change, typed or made by setText, reaches onTextChanged through the editor's signal.
 * OK and Cancel only set the dialog's result, so the caller decides whether to take text().
 */
#include "Widgets/ToolTips/ToolTipEditor.h"

#include "Widgets/ToolTips/ToolTip.h"
#include "Widgets/ToolTips/ToolTipEdit.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyl {

ToolTipEditor::ToolTipEditor(const QString& className, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ToolTipEditor"));
    resize(400, 300);
    setWindowTitle(QCoreApplication::translate("ToolTipEditor", "Edit Tooltip"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_edit = new ToolTipEdit(this);
    m_edit->setObjectName(QStringLiteral("textEdit"));
    m_edit->setToolTip(QString());
    verticalLayout->addWidget(m_edit);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_preview = new QPushButton(QCoreApplication::translate("ToolTipEditor", "Preview"), this);
    m_preview->setObjectName(QStringLiteral("btnPreview"));
    m_preview->setEnabled(false);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    horizontalLayout->addWidget(m_preview);
    horizontalLayout->addWidget(m_buttons);
    // The inner layout was created without a parent; this call hands it to the dialog's layout.
    verticalLayout->addLayout(horizontalLayout);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QTextEdit::textChanged, this, &ToolTipEditor::onTextChanged);
    connect(m_preview, &QPushButton::clicked, this, &ToolTipEditor::showPreview);
    // With a single class nothing is intersected, so the names offered are that class's own
    // columns.
    m_edit->setFeatureClasses(QStringList{className});
}

QString ToolTipEditor::text() const
{
    // Plain text, so tags typed by the user come back as the characters they are.
    return m_edit->toPlainText();
}

void ToolTipEditor::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

void ToolTipEditor::onTextChanged()
{
    // Blanks count as text: a single space enables the button.
    m_preview->setEnabled(!m_edit->toPlainText().isEmpty());
}

void ToolTipEditor::showPreview()
{
    ToolTip::Show(text(), nullptr, ToolTip::Modal);
}

} // namespace zyl
