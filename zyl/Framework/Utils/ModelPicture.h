#pragma once

#include "pvframework_export.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace zyl {

// Reads the pictures a model carries for the windows to show (its
// thumbnail on the start page, the icons its explorer settings name) within
// a pixel budget. A picture comes with the model from whoever made it, and
// a small file can hold a huge one: a 1 MB PNG of 20000 x 20000 pixels
// decodes to 1.6 GB. So the size is read from the file's header first, a
// picture of more than PixelBudget pixels is refused without being decoded,
// and one larger than it is shown is decoded scaled down (the PNG and JPEG
// readers scale while they decode). The file is opened as a regular file
// only (ModelFile), so a FIFO of that name never stalls the window.
//
// Static operations only; any thread (the warnings' memory has a lock).
class PVFRAMEWORK_EXPORT ModelPicture {
public:
    ModelPicture() = delete;

    // 4096 x 4096: far more than any thumbnail or icon shows.
    static constexpr qint64 PixelBudget = qint64(4096) * 4096;

    // The picture at path fitted into fit (its aspect kept; one that fits
    // already is kept as it is); a path starting with ":" is one of the
    // program's own resources. Null when there is none, it is no regular
    // file, cannot be read or is refused; a picture that is there but
    // cannot be shown is named with the reason in one WARN line (once per
    // file and process).
    static QImage Read(const QString& path, const QSize& fit);
};

} // namespace zyl
