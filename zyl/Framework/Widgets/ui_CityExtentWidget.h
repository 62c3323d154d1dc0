/*
 * Builds the content of a group box in which a model's extent is typed in or taken from a file.
 * setupUi lays out a framed grid of four coordinate fields, a dividing line and a row with the
 * polygon check box and the file button, then calls retranslateUi for the texts. It only builds:
 * no signal is connected and no value is read or checked here. The pointers are unset until
 * setupUi has run, and the widgets belong to the box through Qt's parent links.
 */
#pragma once

// The form of the model extent editor, built in code. Texts translate in the
// context "CityExtentWidget".

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

class CityExtentWidget {
public:
    QVBoxLayout* verticalLayout;
    QFrame* m_frameExtent;
    QHBoxLayout* horizontalLayout_3;
    QGridLayout* gridLayout_2;
    QLabel* labelX;
    QLabel* labelY;
    QLabel* labelMinimumExtent;
    QLineEdit* m_leMinX;
    QLineEdit* m_leMinY;
    QLabel* labelMaximumExtent;
    QLineEdit* m_leMaxX;
    QLineEdit* m_leMaxY;
    QFrame* line;
    QHBoxLayout* horizontalLayout_2;
    QCheckBox* m_chbUsePolygon;
    QSpacerItem* horizontalSpacer;
    QPushButton* m_pbFileName;
    QSpacerItem* verticalSpacer;

    // Expects a box without a layout and is meant to run once for it, since Qt does not replace a
    // layout already set.
    void setupUi(QGroupBox* box)
    {
        if (box->objectName().isEmpty())
            box->setObjectName(QStringLiteral("CityExtentWidget"));
        box->resize(356, 128);
        // Maximum makes the size hint the upper limit of the height, so a surrounding layout gives
        // its spare height to other widgets.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        // A new policy starts with this flag off; copying it from the old policy keeps the box's
        // setting when the policy is replaced.
        policy.setHeightForWidth(box->sizePolicy().hasHeightForWidth());
        box->setSizePolicy(policy);

        verticalLayout = new QVBoxLayout(box);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Left and right margins stay the style's.
        const QMargins margins = verticalLayout->contentsMargins();
        // Only top and bottom are tightened: style margins of 9 on each side would become 9, 3, 9,
        // 3 (left, top, right, bottom).
        verticalLayout->setContentsMargins(margins.left(), 3, margins.right(), 3);

        m_frameExtent = new QFrame(box);
        m_frameExtent->setObjectName(QStringLiteral("m_frameExtent"));
        m_frameExtent->setFrameShape(QFrame::StyledPanel);
        m_frameExtent->setFrameShadow(QFrame::Plain);
        horizontalLayout_3 = new QHBoxLayout(m_frameExtent);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        // The frame adds no margin of its own, so the grid reaches up to its border.
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        // Made without a parent because the frame already has horizontalLayout_3, which takes the
        // grid over in addLayout below.
        gridLayout_2 = new QGridLayout();
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        labelX = new QLabel(m_frameExtent);
        labelX->setObjectName(QStringLiteral("labelX"));
        labelX->setAlignment(Qt::AlignCenter);
        // The grid cells are row, then column: row 0 holds the X and Y headings, column 0 the row
        // labels, and cell 0, 0 stays empty. The maximum Y field is therefore at 2, 2.
        gridLayout_2->addWidget(labelX, 0, 1);
        labelY = new QLabel(m_frameExtent);
        labelY->setObjectName(QStringLiteral("labelY"));
        labelY->setAlignment(Qt::AlignCenter);
        gridLayout_2->addWidget(labelY, 0, 2);
        labelMinimumExtent = new QLabel(m_frameExtent);
        labelMinimumExtent->setObjectName(QStringLiteral("labelMinimumExtent"));
        gridLayout_2->addWidget(labelMinimumExtent, 1, 0);
        // None of the four fields gets a validator here, so the code that reads them must cope
        // with empty text and text that is not a number.
        m_leMinX = new QLineEdit(m_frameExtent);
        m_leMinX->setObjectName(QStringLiteral("m_leMinX"));
        gridLayout_2->addWidget(m_leMinX, 1, 1);
        m_leMinY = new QLineEdit(m_frameExtent);
        m_leMinY->setObjectName(QStringLiteral("m_leMinY"));
        gridLayout_2->addWidget(m_leMinY, 1, 2);
        labelMaximumExtent = new QLabel(m_frameExtent);
        labelMaximumExtent->setObjectName(QStringLiteral("labelMaximumExtent"));
        gridLayout_2->addWidget(labelMaximumExtent, 2, 0);
        m_leMaxX = new QLineEdit(m_frameExtent);
        m_leMaxX->setObjectName(QStringLiteral("m_leMaxX"));
        gridLayout_2->addWidget(m_leMaxX, 2, 1);
        m_leMaxY = new QLineEdit(m_frameExtent);
        m_leMaxY->setObjectName(QStringLiteral("m_leMaxY"));
        gridLayout_2->addWidget(m_leMaxY, 2, 2);
        horizontalLayout_3->addLayout(gridLayout_2);
        verticalLayout->addWidget(m_frameExtent);

        line = new QFrame(box);
        line->setObjectName(QStringLiteral("line"));
        // A frame of this shape draws just a horizontal rule, which parts the typed extent from
        // the file row.
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        m_chbUsePolygon = new QCheckBox(box);
        m_chbUsePolygon->setObjectName(QStringLiteral("m_chbUsePolygon"));
        horizontalLayout_2->addWidget(m_chbUsePolygon);
        // Stretches between the check box and the button, keeping them at opposite edges of the
        // row.
        horizontalSpacer = new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer);
        m_pbFileName = new QPushButton(box);
        m_pbFileName->setObjectName(QStringLiteral("m_pbFileName"));
        // The leading ":/" names a picture in the resources built into the program, not a file on
        // disk.
        m_pbFileName->setIcon(QIcon(QStringLiteral(":/Resources/fileopen.png")));
        horizontalLayout_2->addWidget(m_pbFileName);
        verticalLayout->addLayout(horizontalLayout_2);

        // Takes up any height the box gets beyond its need, so the rows above stay together at the
        // top and are not spread apart.
        verticalSpacer = new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);

        // Must follow the creation of the widgets, since it writes to them through the member
        // pointers.
        retranslateUi(box);
    }

    // Sets fixed texts only and leaves the fields and the check state alone, so it can run again
    // after a change of language without losing input.
    void retranslateUi(QGroupBox* box)
    {
        // The window title shows only when the box is a window of its own; the heading drawn on
        // the box is the title set next.
        box->setWindowTitle(QCoreApplication::translate("CityExtentWidget", "City Extent"));
        box->setTitle(QCoreApplication::translate("CityExtentWidget", "Extent"));
        labelX->setText(QCoreApplication::translate("CityExtentWidget", "X"));
        labelY->setText(QCoreApplication::translate("CityExtentWidget", "Y"));
        labelMinimumExtent->setText(QCoreApplication::translate("CityExtentWidget", "Minimum:"));
        labelMaximumExtent->setText(QCoreApplication::translate("CityExtentWidget", "Maximum:"));
        // The two literals join into one string, and that whole string is the translation key: a
        // change to either part loses the existing translation.
        m_chbUsePolygon->setToolTip(QCoreApplication::translate(
            "CityExtentWidget", "Activate this option to use a polygon from the file loaded. If the file contains "
                                "multiple polygons, only the first one is used as city boundary."));
        m_chbUsePolygon->setText(QCoreApplication::translate("CityExtentWidget", "Polygonal Boundary"));
        m_pbFileName->setText(QCoreApplication::translate("CityExtentWidget", "Load Extent From File..."));
    }
};

} // namespace Ui
