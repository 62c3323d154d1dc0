#include "Utils/ModelPicture.h"

#include "ImageUtil.h"
#include "Log.h"
#include "ModelFile.h"
#include "wexception.h"

#include <QFile>
#include <QImageReader>
#include <QSet>

#include <cstring>
#include <mutex>

namespace zyl {

namespace {

// Tells once per file and process why a picture is not shown: a window
// paints its icons again and again.
void WarnOnce(const QString& path, const QString& why)
{
    static std::mutex lock;
    static QSet<QString> told;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    ZYL_LOG_WARN(L"A picture of the model is not shown: " << why.toStdWString() << L".");
}

} // namespace

QImage ModelPicture::Read(const QString& path, const QSize& fit)
{
    if (path.isEmpty())
        return QImage();
    // The program's own pictures (Qt resources) need no guard.
    if (path.startsWith(QLatin1Char(':'))) {
        QImageReader own(path);
        const QSize size = own.size();
        if (fit.isValid() && !fit.isEmpty() && size.isValid() &&
            (size.width() > fit.width() || size.height() > fit.height()))
            own.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        return own.read();
    }
    // A name that is not there is nothing to tell; the reader refuses every
    // other name that holds no picture within the budget, with the reason.
    if (ModelFile::Look(QFile::encodeName(path).toStdString()) == ModelFile::Status::Missing)
        return QImage();
    IImagePtr picture;
    try {
        const ImageUtil::Size bound =
            fit.isValid() ? ImageUtil::Size(uint64_t(fit.width()), uint64_t(fit.height())) : ImageUtil::Size();
        picture = ImageUtil::Load(path.toStdWString(), IImage::BGRA, bound);
    } catch (const std::exception& e) {
        WarnOnce(path, QString::fromStdWString(ExceptionMessage(e)));
        return QImage();
    }
    // BGRA bytes are the words of ARGB32 on this (little-endian) machine.
    QImage image(int(picture->width()), int(picture->height()), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const size_t row = size_t(picture->width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), picture->lineData(uint64_t(y), 0), row);
    return image;
}

} // namespace zyl
