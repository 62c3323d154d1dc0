#pragma once

#include <QIcon>
#include <QLineEdit>

#include "pvframework_export.h"

class QMenu;
class QToolButton;

namespace zyl {

// A single-line field with one tool button of its own, inside the field's
// frame or just beside it, at the left or the right end. Room for the button
// comes from the field's style sheet (inside positions) or its contents
// margins (outside positions); the whole style sheet is rebuilt on each
// position, radius or action change, replacing any the caller set. Actions
// added to the field become the entries of the button's drop-down.
class PVFRAMEWORK_EXPORT LineEditButton : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int roundedCornerRadius READ roundedCornerRadius WRITE setRoundedCornerRadius)
    Q_PROPERTY(bool buttonAutoRaise READ isButtonAutoRaise WRITE setButtonAutoRaise)
    Q_PROPERTY(ButtonPosition buttonPosition READ buttonPosition WRITE setButtonPosition)
    Q_PROPERTY(bool buttonVisible READ isButtonVisible WRITE setButtonVisible)
    Q_PROPERTY(QIcon buttonIcon READ buttonIcon WRITE setButtonIcon)

public:
    enum ButtonPosition { None = 0, RightOutside = 1, RightInside = 2, LeftOutside = 3, LeftInside = 4 };
    Q_ENUM(ButtonPosition)

    explicit LineEditButton(QWidget* parent = nullptr);
    LineEditButton(const QString& contents, QWidget* parent = nullptr);
    ~LineEditButton() override;

    int roundedCornerRadius() const;
    void setRoundedCornerRadius(int radius);

    bool isButtonAutoRaise() const;
    QIcon buttonIcon() const;

    ButtonPosition buttonPosition() const;
    void setButtonPosition(ButtonPosition position);

    bool isButtonVisible() const;

    void setMenu(QMenu* menu);
    QMenu* menu() const;

public slots:
    void setButtonIcon(const QIcon& icon);
    void setButtonAutoRaise(bool autoRaise);
    void setButtonVisible(bool visible);

signals:
    void buttonClicked();

protected:
    QToolButton* button() const;
    void updateButtonGeometry(int width, int height);
    void init();

    void resizeEvent(QResizeEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    // The button's width and side for the field's current height.
    void buttonSize(int& width, int& side) const;

    struct Private;
    Private* d;
};

} // namespace zyl
