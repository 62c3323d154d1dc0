#pragma once

#include "pvframework_export.h"

#include "BBox.h"

#include <QGroupBox>

#include <memory>

class QLineEdit;

namespace Ui {
class CityExtentWidget;
}

namespace zyl {

class SRSCoordSys;

// The group box "Extent" with the minimum and maximum x and y of a model's
// 2-D extent in the widget's coordinate system, which its owner sets (the
// widget has no field for it). Typed values are checked against the
// system's valid boundary; the extent can also be read from a raster or
// vector file ("Load Extent From File..."), carried over from the file's
// system into the widget's. A new system carries a valid extent over into
// it (the box around its four transformed corners).
//
// The widget keeps the extent apart from the texts: setExtent and the file
// show it with the system's precision, while every change of a field's
// text, typed or set by the owner, reads the four fields anew. The owner
// reads extent(), isEmpty() and coordSys() when the user confirms.
//
// GUI thread only.
class PVFRAMEWORK_EXPORT CityExtentWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit CityExtentWidget(QWidget* parent = nullptr);
    ~CityExtentWidget() override;

    // Shows or hides "Load Extent From File..." (the polygon choice stays
    // hidden); the separator line shows only while one of them is on screen.
    void setAllowLoadingFromFile(bool allow);
    bool allowLoadingFromFile() const;

    // The polygon extent when it and the extent are valid and the polygon
    // choice is checked; else the extent, valid or not.
    BBox<2, double> extent() const;
    // Stores the box and shows it (an empty box blanks the fields); no
    // check, no signal.
    void setExtent(const BBox<2, double>& extent);
    // True when all four fields are blank.
    bool isEmpty() const;
    const std::shared_ptr<SRSCoordSys>& coordSys() const;
    void setCoordSys(const std::shared_ptr<SRSCoordSys>& coordSys);
    // The decimals the fields show.
    int precision() const;

    // The form's four fields, for owners and tests.
    QLineEdit* minXField() const;
    QLineEdit* minYField() const;
    QLineEdit* maxXField() const;
    QLineEdit* maxYField() const;
    const Ui::CityExtentWidget& form() const;

signals:
    void extentChanged();

protected slots:
    // Reads the four fields: the box when they hold numbers in increasing
    // order inside the system's boundary, else the empty box. Always emits
    // extentChanged; the texts stay as they are.
    void updateExtent();
    // "Load Extent From File...": the file chooser, then the file's extent
    // or the message "Failed to retrieve an extent from the chosen file.".
    void chooseFile();

protected:
    // Number validators of the four fields: the system's boundary (x for the
    // x fields, y for the y fields) with its precision, or any number
    // without a system.
    void initExtentValidators();
    // Shows the extent with the precision (blank fields for an empty one).
    void updateExtentUI();
    // Takes the extent of a raster (image or elevation grid) or of the
    // first feature class of a vector file, carried over from the file's
    // system into the widget's; a file without a system asks for it with
    // the picker. False when the file gives no extent or the choice of
    // system was cancelled; the extent then stays as it was. Throws
    // wexception when the data source fails while it is read.
    bool updateExtentFromFile(const QString& fileName);

private:
    std::shared_ptr<Ui::CityExtentWidget> ui;
    BBox<2, double> m_extent;
    BBox<2, double> m_polygonExtent;
    std::shared_ptr<SRSCoordSys> m_coordSys;
    int m_precision;
    // Set while the widget writes the fields itself.
    bool m_showing = false;
};

} // namespace zyl
