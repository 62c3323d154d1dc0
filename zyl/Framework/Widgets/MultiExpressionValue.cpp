/*
 * Shares one text field among strings owned by other objects, through stored raw pointers. m_shown
 * holds the text the field last got and decides in onEdited whether there is anything to write.
 */
#include "Widgets/MultiExpressionValue.h"

#include "Widgets/ExpressionLineEdit.h"

#include <QLineEdit>

namespace zyl {

MultiExpressionValue::MultiExpressionValue(ExpressionLineEdit* edit, QObject* parent)
    : MultiValueEditableComboBox(edit, parent)
{
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &MultiExpressionValue::onEdited);
}

void MultiExpressionValue::reset()
{
    m_shown.clear();
    m_values.clear();
    forgetAddresses();
    SetEmpty(m_combo->lineEdit(), true);
}

void MultiExpressionValue::set(std::wstring* value)
{
    if (m_values.empty()) {
        m_shown = QString::fromStdWString(*value);
        SetValue(m_combo->lineEdit(), m_shown, true);
    } else if (*value != *m_values.front()) {
        SetMultiValue(m_combo->lineEdit(), true);
        // An untouched mixed field reads back as empty text, so the reference must be empty too,
        // or leaving it would overwrite every object.
        m_shown.clear();
    }
    m_values.push_back(value);
    rememberAddress(value, sizeof *value);
}

void MultiExpressionValue::onEdited()
{
    const QString text = m_combo->lineEdit()->text();
    if (text == m_shown)
        return;
    const std::wstring value = text.toStdWString();
    for (std::wstring* bound : m_values)
        *bound = value;
    m_shown = text;
    emit modified();
}

} // namespace zyl
