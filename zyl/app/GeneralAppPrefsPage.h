#pragma once

#include "Widgets/Preferences/IAppPreferencesPageHandler.h"

#include <QWidget>

#include <memory>

namespace Ui {
class GeneralAppPrefsPageUI;
}

// The program's own preferences page "General": the generator's level of
// detail ("View/LOD": 0 Low, 1 Medium, 2 High), the default length unit
// (kept by the application) and the view's level-of-detail quality ("LOD
// Quality", a power of two from 2^-7 to 2^7 chosen on a slider of its
// exponent).
//
// GUI thread only.
class GeneralAppPrefsPage : public QWidget, public zyl::IAppPreferencesPageHandler {
    Q_OBJECT
public:
    explicit GeneralAppPrefsPage(QWidget* parent = nullptr);
    ~GeneralAppPrefsPage() override;

    bool validate(QString& message) override;
    bool save() override;
    void load() override;
    void reset() override;

    // The slider position of a stored quality: the nearest exponent of two,
    // 0 outside the slider's range (and for no positive number).
    static int SliderOfQuality(double quality);
    // The quality a slider position stands for, in single precision.
    static double QualityOfSlider(int position);

    Ui::GeneralAppPrefsPageUI& Form() const { return *m_ui; }

private:
    std::shared_ptr<Ui::GeneralAppPrefsPageUI> m_ui;
};
