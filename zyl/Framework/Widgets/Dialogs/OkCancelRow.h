#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QSize>
#include <QSpacerItem>
#include <QString>

namespace zyl {

// The bottom row of the dialogs' forms: OK (the default button) and Cancel,
// pushed to the right, added to layout.
inline QHBoxLayout* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& okButton,
                                   QPushButton*& cancelButton)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayoutButtons"));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setMinimumSize(QSize(75, 23));
    okButton->setAutoDefault(false);
    okButton->setDefault(true);
    row->addWidget(okButton);
    cancelButton = new QPushButton(dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setMinimumSize(QSize(75, 23));
    cancelButton->setAutoDefault(false);
    row->addWidget(cancelButton);
    layout->addLayout(row);
    return row;
}

} // namespace zyl
