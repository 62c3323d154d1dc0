#pragma once

#include "pvframework_export.h"

#include <QWidget>

#include <memory>

class Ui_VerticalMoveBar;

namespace zyl {

// Four buttons in a row that move the selected rows of a list: to the
// beginning, up, down and to the end. Each button's click is passed on as
// the signal of that name. GUI thread only.
class PVFRAMEWORK_EXPORT VerticalMoveBar : public QWidget {
    Q_OBJECT
public:
    explicit VerticalMoveBar(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~VerticalMoveBar() override;

    void setButtonsEnabled(bool begin, bool up, bool down, bool end);

signals:
    void moveBegin();
    void moveEnd();
    void moveUp();
    void moveDown();

private:
    std::shared_ptr<Ui_VerticalMoveBar> ui;
};

} // namespace zyl
