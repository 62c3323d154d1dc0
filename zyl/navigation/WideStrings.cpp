/*
 * Converts between wide strings and QString; each direction stops at the first zero character, the
 * std::wstring overload because it passes c_str().
 */
#include "WideStrings.h"

namespace Navora {

QString ToQString(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

QString ToQString(const std::wstring& text)
{
    return ToQString(text.c_str());
}

std::wstring ToWString(const QString& text)
{
    const int zero = text.indexOf(QChar(0));
    return (zero < 0 ? text : text.left(zero)).toStdWString();
}

} // namespace Navora
