#pragma once

#include <memory>

#include <QDialog>

#include "Widgets/Video/CompressorDetails.h"
#include "pvvideo_export.h"

namespace Ui {
class CompressorPropertiesDialogClass;
}

namespace zyl {

// "<compressor> Properties": a constant quality or a bit rate for a lossy
// compressor of the video export. GUI thread only.
class PVVIDEO_EXPORT CompressorPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    CompressorPropertiesDialog(const QString& compressorName, QWidget* parent);
    ~CompressorPropertiesDialog() override;

    void setSettings(const CompressorDetails::Settings& settings);
    // The settings shown (the bit rate in bits per second).
    CompressorDetails::Settings getSettings() const;

    // The dialog's own parts, for its tests.
    Ui::CompressorPropertiesDialogClass& form() { return *ui; }

private slots:
    void updateUI();

private:
    std::unique_ptr<Ui::CompressorPropertiesDialogClass> ui;
};

} // namespace zyl
