#pragma once

#include "pvframework_export.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace zyl {

// Reads the pictures a model carries for the windows to show (its
// thumbnail on the start page, the icons its explorer settings name) as Qt
// images, through the core's one reader of picture files (ImageUtil::Load):
// a picture comes with the model from whoever made it, and a small file can
// hold a huge one (a 1 MB PNG of 20000 x 20000 pixels decodes to 1.6 GB).
// So only a regular file is opened (a FIFO of that name never stalls the
// window), the size is read from the file's header first, a picture beyond
// the picture budget (tezora::TzPictureBudget, 8192 x 8192) is refused
// without being decoded, and one larger than it is shown is scaled down.
//
// Static operations only; any thread (the warnings' memory has a lock).
class PVFRAMEWORK_EXPORT ModelPicture {
public:
    ModelPicture() = delete;

    // The picture at path fitted into fit (its aspect kept; one that fits
    // already is kept as it is); a path starting with ":" is one of the
    // program's own resources. Null when there is none, it is no regular
    // file, cannot be read or is refused; a picture that is there but
    // cannot be shown is named with the reason in one WARN line (once per
    // file and process): "A picture of the model is not shown: Image too
    // large: PATH: it has ...".
    static QImage Read(const QString& path, const QSize& fit);
};

} // namespace zyl
