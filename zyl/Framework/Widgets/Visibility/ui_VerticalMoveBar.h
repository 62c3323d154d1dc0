/*
 * Builds a row of four icon buttons on a widget the caller supplies. setupUi makes the layout
 * first, then creates each button through the private helper, clears the texts and connects slots
 * by object name. The widget becomes the Qt parent of what is made, so nothing here deletes it.
 */
#pragma once

// The form of the move bar: four buttons in a row, each with an icon and no
// text. Written by hand in the form the form compiler gives.

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMetaObject>
#include <QPushButton>
#include <QWidget>

class Ui_VerticalMoveBar {
public:
    // These five stay null until setupUi has run.
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnBegin = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnEnd = nullptr;

    void setupUi(QWidget* VerticalMoveBar)
    {
        if (VerticalMoveBar->objectName().isEmpty())
            VerticalMoveBar->setObjectName(QStringLiteral("VerticalMoveBar"));
        VerticalMoveBar->resize(117, 24);
        // The layout has to exist before the first button() call, which adds to it.
        horizontalLayout = new QHBoxLayout(VerticalMoveBar);
        horizontalLayout->setSpacing(1);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(1, 0, 1, 0);
        btnBegin = button(VerticalMoveBar, "btnBegin", ":/Icons/Common/move_to_top_32.png");
        btnUp = button(VerticalMoveBar, "btnUp", ":/Icons/Common/generic_up_arrow_32x32.png");
        btnDown = button(VerticalMoveBar, "btnDown", ":/Icons/Common/generic_down_arrow_32x32.png");
        btnEnd = button(VerticalMoveBar, "btnEnd", ":/Icons/Common/move_to_bottom_32.png");
        retranslateUi(VerticalMoveBar);
        // This matches children by object name, so it comes after the buttons are named: a slot
        // on_btnUp_clicked() of the widget gets connected to btnUp.
        QMetaObject::connectSlotsByName(VerticalMoveBar);
    }

    // Can run again after a language change, but not before setupUi, since it dereferences the
    // buttons.
    void retranslateUi(QWidget* VerticalMoveBar)
    {
        VerticalMoveBar->setWindowTitle(QCoreApplication::translate("VerticalMoveBar", "Form", nullptr));
        for (QPushButton* b : {btnBegin, btnUp, btnDown, btnEnd})
            b->setText(QString());
    }

private:
    QPushButton* button(QWidget* parent, const char* name, const char* iconPath)
    {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        QIcon icon;
        icon.addFile(QString::fromLatin1(iconPath), QSize(), QIcon::Normal, QIcon::Off);
        b->setIcon(icon);
        horizontalLayout->addWidget(b);
        return b;
    }
};

namespace Ui {
class VerticalMoveBar : public Ui_VerticalMoveBar {};
} // namespace Ui
