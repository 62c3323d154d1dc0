#pragma once

#include "pvframework_export.h"

#include <QGroupBox>
#include <QString>

#include <vector>

class QAction;
class QDoubleValidator;
class QGridLayout;
class QLineEdit;
class QMenu;
class QSlider;
class QToolButton;

namespace zyl {

// A group box that edits one decimal value with a slider and a line edit.
// The slider works on integers: a value v sits at the position
// round(v x 10^decimals). Two small buttons at the slider's ends (shown
// when that end is adjustable) offer a menu of suggested whole-number
// bounds and a dialog for any other; a value typed or set beyond an
// adjustable end widens the range. The lower and upper limits bound the
// minimum and the maximum as values.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT DoubleSliderWidget : public QGroupBox {
    Q_OBJECT
public:
    DoubleSliderWidget(QWidget* parent, double minimum, double maximum, double value, Qt::Orientation orientation,
                       unsigned int decimals, bool minimumAdjustable, bool maximumAdjustable, int lowerLimit,
                       int upperLimit, const QString& title);
    // Two decimals, range 0 to 100, value 50, neither end adjustable, no
    // limits beyond the double range.
    DoubleSliderWidget(QWidget* parent, Qt::Orientation orientation);
    ~DoubleSliderWidget() override;

    QSlider* slider() const { return m_slider; }
    QLineEdit* edit() const { return m_edit; }

    double getValue() const;
    double getMinimum() const;
    double getMaximum() const;
    double getDecimalPlaces() const;
    void setDecimalPlaces(int decimals);

public slots:
    void setValue(double value);
    void setValue(const QString& value);
    void modifyValue(double delta);
    void modifyValue(const QString& delta);
    void setMinimum(double minimum);
    void setMinimum(const QString& minimum);
    void setMaximum(double maximum);
    void setMaximum(const QString& maximum);
    void setRange(double minimum, double maximum);
    void setRange(const QString& minimum, const QString& maximum);

signals:
    void valueChanged(double value);
    void valueEdited(double value);
    void minimumChanged(double minimum);
    void maximumChanged(double maximum);

private slots:
    void updateValue(int sliderValue);
    void updateValue(const QString& text);
    void selectMinimum();
    void selectMaximum();
    void setMinimumCommand(QAction* action);
    void setMaximumCommand(QAction* action);

private:
    void setUp(Qt::Orientation orientation);
    // The slider position of a value, rounded to the decimals and held
    // inside the int range.
    int toSlider(double value) const;
    QString text(double value) const;
    void updateSteps();
    void updateTooltips();
    // Replaces the menu of an earlier click with a new one over the
    // suggestions, then pops it up at the cursor.
    void popUpMenu(bool forMinimum);

    QSlider* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    QDoubleValidator* m_validator = nullptr;
    QToolButton* m_minimumButton = nullptr;
    QToolButton* m_maximumButton = nullptr;
    QGridLayout* m_layout = nullptr;
    QMenu* m_menu = nullptr;
    double m_scale = 1.0;
    int m_decimals = 0;
    bool m_minimumAdjustable = false;
    bool m_maximumAdjustable = false;
    double m_lowerLimit = 0.0;
    double m_upperLimit = 0.0;
    // True while the user's own text is being applied: the slider's echo
    // must not rewrite what is being typed.
    bool m_applyingText = false;
    std::vector<int> m_suggestions;
};

} // namespace zyl
