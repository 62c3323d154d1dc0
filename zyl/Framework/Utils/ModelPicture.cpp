#include "Utils/ModelPicture.h"

#include "Log.h"
#include "ModelFile.h"

#include <QFile>
#include <QImageReader>
#include <QSet>

#include <mutex>
#include <unistd.h>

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
    ZYL_LOG_WARN(L"The picture " << path.toStdWString() << L" is not shown: " << why.toStdWString() << L".");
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
    ModelFile::Status status = ModelFile::Status::Failed;
    std::string reason;
    const int fd = ModelFile::Open(QFile::encodeName(path).toStdString(), &status, &reason);
    if (fd < 0) {
        if (status != ModelFile::Status::Missing)
            WarnOnce(path, QString::fromStdString(reason));
        return QImage();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        WarnOnce(path, file.errorString());
        return QImage();
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        WarnOnce(path, QStringLiteral("it is no picture that can be read"));
        return QImage();
    }
    if (qint64(size.width()) * size.height() > PixelBudget) {
        WarnOnce(path, QStringLiteral("it has %1 x %2 pixels, more than the %3 a picture of a model may have")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(PixelBudget));
        return QImage();
    }
    if (fit.isValid() && !fit.isEmpty() && (size.width() > fit.width() || size.height() > fit.height()))
        reader.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        WarnOnce(path, reader.errorString());
    return image;
}

} // namespace zyl
