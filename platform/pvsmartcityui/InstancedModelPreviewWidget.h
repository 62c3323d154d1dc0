#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "pvsmartcityui_export.h"

namespace SmartCity::APIStyles {
class InstancedModelStyle;
}

namespace zyl {

class YbxMesh;

// An interactive preview of an instanced-model style: the style's model
// file (any file the scene reader takes: ".ybx", ".obj", ...), read with
// the style's axis, orientation, anchor and texture blend options, drawn
// off-screen through the graphics layer and shown as a picture, with its
// bounding box and a ground grid drawn over it on request. Dragging with
// the mouse turns the view about the model, the wheel moves closer or
// farther; resetViewPoint() frames the model from the south-west again.
//
// The style is the caller's: the widget keeps a pointer to it, the caller
// keeps it alive while the widget may draw and calls updatePreview() after
// changing it. Without a style, a model that cannot be read or a graphics
// device the widget shows an empty preview with a short note. GUI thread.
class PVSMARTCITYUI_EXPORT InstancedModelPreviewWidget : public QWidget {
    Q_OBJECT
public:
    // transparent: draw the model over the parent's background instead of
    // the preview's own dark one.
    explicit InstancedModelPreviewWidget(QWidget* parent = nullptr, bool transparent = false);
    ~InstancedModelPreviewWidget() override;

    void showBBox(bool show);
    void showGrid(bool show, double spacing);
    bool bboxShown() const { return m_showBBox; }
    bool gridShown() const { return m_showGrid; }

    // Shows this style (null: none) and rebuilds the preview.
    void setStyle(const SmartCity::APIStyles::InstancedModelStyle* style);
    const SmartCity::APIStyles::InstancedModelStyle* style() const { return m_style; }

    // The last drawn picture of the model (without box and grid); null when
    // nothing could be drawn.
    const QImage& previewImage() const { return m_image; }
    // Why the preview is empty; empty when it shows a model.
    const QString& problem() const { return m_problem; }
    // How many times a picture was drawn (to wait for a new one).
    int drawCount() const { return m_drawCount; }

public Q_SLOTS:
    // Reads the style's options (and the model again when its file
    // changed) and draws the preview anew.
    void updatePreview();
    // Frames the model from the south-west and above.
    void resetViewPoint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void render();
    void viewDirection(double& x, double& y, double& z) const;

    const SmartCity::APIStyles::InstancedModelStyle* m_style = nullptr;
    std::shared_ptr<YbxMesh> m_mesh;
    std::wstring m_meshFile;
    bool m_transparent;
    bool m_showBBox = false;
    bool m_showGrid = false;
    double m_gridSpacing = 1.0;
    // The view: turned about Z (degrees), raised above the ground plane
    // (degrees), distance factor.
    double m_yaw = 0;
    double m_pitch = 0;
    double m_zoom = 1;
    QPoint m_dragFrom;
    QImage m_image;
    QString m_problem;
    int m_drawCount = 0;
    // The box of the drawn model, for the overlay.
    double m_box[6] = {0, 0, 0, 0, 0, 0};
};

} // namespace zyl
