/*
 * Combines a line edit with a small button in one row and passes on their signals; the button only
 * announces the click, so the owner has to choose a value and hand it back through setText.
 */
#include "Widgets/Properties/LineEditChooser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zyl {

LineEditChooser::LineEditChooser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_button = new QPushButton(QCoreApplication::translate("zyl::LineEditChooser", "..."), this);
    m_button->setObjectName(QStringLiteral("chooseButton"));
    m_button->setFixedSize(23, 18);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button);
    setFocusProxy(m_lineEdit);
    // textEdited fires for the user's typing only, unlike textChanged. A setText call from the
    // owner therefore emits no valueChanged and cannot cause a feedback loop.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &LineEditChooser::valueChanged);
    connect(m_button, &QPushButton::clicked, this, &LineEditChooser::chooseClicked);
}

QString LineEditChooser::text() const
{
    return m_lineEdit->text();
}

void LineEditChooser::setText(const QString& text)
{
    m_lineEdit->setText(text);
}

void LineEditChooser::setChooseButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

} // namespace zyl
