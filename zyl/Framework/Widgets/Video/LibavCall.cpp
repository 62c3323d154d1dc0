#include "LibavCall.h"

#include <mutex>

#include <QFile>
#include <QString>

extern "C" {
#include <libavutil/log.h>
}

namespace zyl::video {

std::wstring AvErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text).toStdWString();
}

void QuietLibavLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (av_log_get_level() > AV_LOG_FATAL)
            av_log_set_level(AV_LOG_FATAL);
    });
}

std::string NativePath(const std::wstring& path)
{
    return QFile::encodeName(QString::fromStdWString(path)).toStdString();
}

} // namespace zyl::video
