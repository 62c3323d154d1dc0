#pragma once

#include "pvframework_export.h"

#include <QIcon>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class Ui_ButtonSlider;

namespace zyl {

// A vertical slider (positions 0 at the bottom to 99 at the top) with a
// column of labelled buttons beside it. Continuous buttons mark points of a
// scale whose values fall strictly from the top button down; slider
// positions between two of them stand for values interpolated between
// theirs. Discrete buttons follow below a separator line, each standing for
// one value of its own, and the slider snaps to them.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT ButtonSlider : public QWidget {
    Q_OBJECT
public:
    enum ButtonType { ContinuousButton = 0, DiscreteButton = 1 };
    Q_ENUM(ButtonType)

    explicit ButtonSlider(QWidget* parent = nullptr);
    ~ButtonSlider() override;

    // Adds a button at index within the buttons of its type (-1: after the
    // last of that type). False, with an ERROR line, for a negative id, an
    // empty text, an index out of range, an id in use, or a continuous
    // value out of order.
    bool insertButton(ButtonType type, int index, int id, const QString& text, int value, const QIcon& icon = QIcon());
    bool addButton(ButtonType type, int id, const QString& text, int value, const QIcon& icon = QIcon());
    // Takes the button and its frame out of the column; unknown ids are ignored.
    void removeButton(int id);

    // The value the slider position stands for.
    int value() const;
    // Moves the slider to the position that stands for the value.
    void setValue(int value);

    // 0 for an unknown id.
    int buttonValue(int id) const;
    int buttonCount(ButtonType type) const;
    // -1 when the button is not in the group.
    int buttonId(QAbstractButton* button) const;
    // Clicks the button as the user would; unknown ids are ignored.
    void clickButton(int id);

signals:
    void valueChanged(int value, int buttonId);
    void buttonClicked(int id);
    void sliderReleased();

protected:
    QAbstractButton* button(int id) const;
    // DiscreteButton for an unknown id.
    ButtonType buttonType(int id) const;
    int totalButtonCount() const;
    // Null outside 0 to totalButtonCount() - 1.
    QAbstractButton* buttonAt(int index) const;
    QAbstractButton* buttonAt(ButtonType type, int index) const;
    int sliderValue2ButtonIndex(int sliderValue) const;
    int buttonIndex2SliderValue(int index) const;

protected slots:
    void sliderValueChanged(int sliderValue);
    void sliderButtonClicked(QAbstractButton* button);

private:
    struct ButtonInfo {
        int type = DiscreteButton;
        int value = 0;
    };
    int interpolate(int upperIndex, int lowerIndex, int sliderValue) const;
    int idAt(int index) const;

    std::unique_ptr<Ui_ButtonSlider> m_ui;
    QButtonGroup* m_group;
    QMap<int, ButtonInfo> m_buttons;
};

} // namespace zyl
