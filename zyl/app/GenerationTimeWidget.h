#pragma once

#include <QDateTime>
#include <QGroupBox>

#include <memory>

namespace Ui {
class GenerationTimeWidget;
}

namespace zyl {

// The box in which a model time is switched on and entered: "Use Model
// Time" and a date-time edit that is enabled, and shows a date, only while
// the switch is on.
//
// GUI thread only.
class GenerationTimeWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit GenerationTimeWidget(QWidget* parent = nullptr);
    ~GenerationTimeWidget() override;

    bool useTime() const;
    // The entered time while "Use Model Time" is checked, else a null time.
    QDateTime dateTime() const;
    Ui::GenerationTimeWidget& Form() const { return *m_ui; }

signals:
    void dateTimeChanged(QDateTime time);

public slots:
    // On: checked, enabled and showing time (now when time is not valid).
    // Off: unchecked, disabled and blank. Both announce the time set.
    void setState(bool on, QDateTime time);
    void setState(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<Ui::GenerationTimeWidget> m_ui;
};

} // namespace zyl
