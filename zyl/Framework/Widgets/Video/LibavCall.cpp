#include "LibavCall.h"

#include <mutex>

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
    // File names are UTF-8 here whatever the locale (the C locale of a
    // service or a test included).
    return QString::fromStdWString(path).toUtf8().toStdString();
}

} // namespace zyl::video
