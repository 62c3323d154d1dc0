#pragma once

#include "AppServices.h"
#include "VisOptions.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class Ui_VisualEffectsWidget;

namespace zyl {

class GrafoGraphicsContext;

// The content of the "Visual Effects" dock: the render options of the
// active 3D view (ambient occlusion, anti-aliasing, wireframe, wide angle,
// back faces, brightness, contrast, sepia and greyscale), each change handed
// at once to that view's graphics context. Back faces and the anti-aliasing
// sample count are also kept in the user settings ("View/ShowBackFaces",
// "View/Antialiasing"), from which views start. A new panel starts from the
// active view's options, or from the defaults when no view is open.
//
// GUI thread only.
class VisualEffectsWidget : public QWidget {
    Q_OBJECT
public:
    // Where the panel finds the active view's graphics context (null: none)
    // and the device's anti-aliasing modes, entries of AppServices (tests);
    // unset: the application's active document view and the shared
    // graphics device.
    struct ActiveContext : AppService<GrafoGraphicsContext*()> {};
    struct AvailableModes : AppService<std::vector<VisOptions::AntiAliasingMode>()> {};

    explicit VisualEffectsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VisualEffectsWidget() override;

    const VisOptions& options() const { return m_options; }
    Ui_VisualEffectsWidget& Form() const { return *m_ui; }

    // Slider positions (0 to 100) of brightness and contrast (-1 to 1).
    static int SliderOfLevel(float level);
    static float LevelOfSlider(int position);

public slots:
    void onWireframeChanged(bool on);
    void onSepiaChanged(bool on);
    void onGreyscaleChanged(bool on);
    void onAmbientOcclusionChanged(int index);
    void onAntialiasingChanged(int index);
    void onWideAngleChanged(bool on);
    void onBrightnessChanged(int value);
    void onContrastChanged(int value);
    void onResetDefaults();
    void updateWidgetStates();
    void onShowBackfacesChanged(bool on);

private:
    void applyOptions();
    static GrafoGraphicsContext* Context();

    std::shared_ptr<Ui_VisualEffectsWidget> m_ui;
    VisOptions m_options;
};

} // namespace zyl
