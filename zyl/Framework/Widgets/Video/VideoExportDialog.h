#pragma once

#include "pvvideo_export.h"

#include "Widgets/Video/VideoExporter.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Ui_VideoExportDialogClass;

namespace zyl {

// The modal dialog in which the user chooses how a storyboard sequence is
// written as video: the encoder, the file, the frame rate (0.1 to 200) and
// either the view's size or a size of their own (1 to 4096 pixels, with an
// optional locked aspect ratio). The last accepted choices are kept for the
// rest of the run in static members (nothing goes to the settings); a
// typed name of an existing file is confirmed before "Record" accepts.
//
// The encoder list belongs to the caller and must outlive the dialog. GUI
// thread only.
class PVVIDEO_EXPORT VideoExportDialog : public QDialog {
    Q_OBJECT
public:
    VideoExportDialog(const std::vector<VideoExporter::Encoder>& encoders, QWidget* parent);
    ~VideoExportDialog() override;

    uint64_t getSelectedEncoder() const;
    double getFrameRate() const;
    uint64_t getVideoWidth() const;
    uint64_t getVideoHeight() const;
    // True: the custom size applies; false: the view's size.
    bool isSetResolution() const;
    QString getFileName() const;
    void setFileName(const QString& fileName);

    // The choices remembered for the next dialog of this run.
    static uint64_t s_SelectedEncoder;
    static double s_FrameRate;
    static uint64_t s_VideoWidth;
    static uint64_t s_VideoHeigth;
    static bool s_SetResolution;
    static bool s_KeepAspect;

    // The form (tests drive its widgets).
    Ui_VideoExportDialogClass* form() const { return ui.get(); }

private slots:
    void chooseFileName();
    void fileNameChanged();
    void encoderChanged();
    void showEncoderProperties();
    void updateUI();
    void checkAccept();
    void widthChanged(int width);
    void heightChanged(int height);

private:
    const VideoExporter::Encoder* currentEncoder() const;

    std::shared_ptr<Ui_VideoExportDialogClass> ui;
    const std::vector<VideoExporter::Encoder>* encoders;
    double aspect = 1.0;
    bool fileNameEdited = false;
};

} // namespace zyl
