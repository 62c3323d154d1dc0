#pragma once

#include "pvframework_export.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class QImage;
class Ui_ScreenShotDialogClass;

namespace zyl {

class GrafoView;
class ZylView;

// Saves what the 3D view shows as an image file. The modal "Camera
// Snapshot" dialog picks the file and the size (the view's own, or up to
// 4096 x 4096 with an optional linked aspect ratio); the static functions do
// the work. An image of another size than the view's is not scaled from the
// screen: the view's graphics context draws one extra frame with the
// current camera into off-screen targets of exactly that size, and that
// frame is read back. Files are written through Qt's image writers (JPEG,
// PNG, TIFF, ...) by way of a temporary file beside the target, so a failed
// write leaves an earlier file as it was.
//
// The last accepted size choice is kept for the process (not on disk).
//
// GUI thread only.
class PVFRAMEWORK_EXPORT ScreenShotDialog : public QDialog {
    Q_OBJECT
public:
    static bool s_SetResolution;
    static bool s_KeepAspect;
    static uint64_t s_Width;
    static uint64_t s_Heigth;

    // The largest width and height of a snapshot.
    static constexpr int MaxSize = 4096;
    // The model thumbnail's size and its file in the model's data folder.
    static constexpr int ThumbnailSize = 100;

    explicit ScreenShotDialog(QWidget* parent = nullptr);
    ~ScreenShotDialog() override;

    uint64_t getWidth() const;
    uint64_t getHeight() const;
    bool isSetResolution() const;
    QString getFileName() const;
    void setFileName(const QString& fileName);

    // Proposes a name, runs the dialog over the view and saves the chosen
    // size. Nothing without a view or graphics context.
    static void SaveScreenShot(GrafoView* view);
    // Draws the view once at width x height off screen and writes the file
    // (the format from its extension; an unknown extension asks whether to
    // write JPEG, or stops when silent). silent: no message boxes. Why no
    // file was written ("... not written: the folder ... does not exist",
    // a size outside 1 to MaxSize, no image format for the name, what the
    // capture or the write met); empty when it was.
    static QString SaveScreenShotNoUI(GrafoView* view, int width, int height, const QString& fileName, bool silent);
    // Writes the 100 x 100 "Thumbnail.png" of the view's model into its data
    // folder when forced or when there is none yet, then asks the main
    // window to refresh its start page. Why it was not written (empty when
    // it was, or when it was there already and not forced).
    static QString UpdateProjectThumbnail(ZylView* view, bool force);
    // Why a picture cannot be written at fileName: its folder does not
    // exist, or its extension names no format Qt writes (the formats it
    // writes listed); empty when it can.
    static QString PictureTargetProblem(const QString& fileName);
    // Encodes the picture in the format and writes it beside fileName, then
    // renames it over it (a failed write leaves an earlier file as it was,
    // and a link of that name is replaced, never followed). Why it was not
    // written; empty when it was.
    static QString WritePicture(const QImage& picture, const QString& fileName, const QByteArray& format);
    // The format Qt writes for the file's extension; empty when none.
    static QByteArray PictureFormatOf(const QString& fileName);
    // The snapshot name proposed in the folder: "snapshot.jpg" when the
    // folder holds none, else "snapshot (n).jpg" after the highest number
    // found (case-insensitive; "snapshot.jpg" counts as 0).
    static QString ProposedFileName(const QString& folder);

protected slots:
    void chooseFileName();
    void fileNameChanged();
    void updateUI();
    void checkAccept();
    void widthChanged(int width);
    void heightChanged(int height);

private:
    // The captured picture with alpha 255; a null image (and the message
    // unless silent, why the reason) when the capture failed.
    static QImage Capture(GrafoView* view, int width, int height, bool silent, QString& why);

    std::shared_ptr<Ui_ScreenShotDialogClass> m_ui;
    double m_aspect = 1.0;
    bool m_typedName = false;
};

} // namespace zyl
