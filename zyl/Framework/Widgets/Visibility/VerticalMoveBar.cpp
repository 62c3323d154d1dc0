/*
 * Passes the clicks of the form's four buttons on as signals and lets the owner switch each button
 * on or off. The bar knows nothing of rows or selections; the receivers of its signals do the
 * moving.
 */
#include "Widgets/Visibility/VerticalMoveBar.h"

#include "ui_VerticalMoveBar.h"

namespace zyl {

VerticalMoveBar::VerticalMoveBar(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , ui(std::make_shared<Ui_VerticalMoveBar>())
{
    ui->setupUi(this);
    // All four start enabled, until the owner calls setButtonsEnabled to fit its selection.
    setButtonsEnabled(true, true, true, true);
    connect(ui->btnBegin, &QPushButton::clicked, this, &VerticalMoveBar::moveBegin);
    connect(ui->btnUp, &QPushButton::clicked, this, &VerticalMoveBar::moveUp);
    connect(ui->btnDown, &QPushButton::clicked, this, &VerticalMoveBar::moveDown);
    connect(ui->btnEnd, &QPushButton::clicked, this, &VerticalMoveBar::moveEnd);
}

VerticalMoveBar::~VerticalMoveBar() = default;

void VerticalMoveBar::setButtonsEnabled(bool begin, bool up, bool down, bool end)
{
    ui->btnBegin->setEnabled(begin);
    ui->btnUp->setEnabled(up);
    ui->btnDown->setEnabled(down);
    ui->btnEnd->setEnabled(end);
}

} // namespace zyl
