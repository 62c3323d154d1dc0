/*
 * Fails every image operation in a defined way: sizes become 0, the format is unknown, and loading
 * or saving reports the missing handler.
 */
#include "NullImageHandler.h"

namespace Grafo::Devices {

namespace {

const wchar_t* const NoHandler = L"No image handler is installed (Sys::ImageHandler)";

} // namespace

bool NullImageHandler::GetImageSize(const std::wstring&, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    return false;
}

_EFormat NullImageHandler::GetActualFormat(const std::wstring&)
{
    return FORMAT_UNKNOWN;
}

// The image is left untouched, and error is replaced, not appended to; it ends with the path, as
// in "...: a.png".
bool NullImageHandler::LoadImage(const std::wstring& path, ImageData&, std::wstring& error)
{
    error = std::wstring(NoHandler) + L": " + path;
    return false;
}

bool NullImageHandler::SaveImage(const ImageData&, const std::wstring& path, std::wstring& error)
{
    error = std::wstring(NoHandler) + L": " + path;
    return false;
}

} // namespace Grafo::Devices
