// The DDS subset written and read here. Little-endian, offsets from the start
// of the file:
//   0   "DDS "            76  pixel format size 32
//   4   header size 124   80  pixel format flags (4 code, 0x41 RGB + alpha)
//   8   flags             84  four-character code
//   12  height            88  RGB bit count
//   16  width             92  masks red, green, blue, alpha (4 x 4 bytes)
//   20  pitch/linear size 108 caps (0x1000), 112 caps 2 (0x200 cube map)
//   24  depth             116 caps 3, caps 4, reserved
//   28  mip map count     128 data: all levels of the first surface
//   32  reserved (11 words)
// Readers look only at the pixel format, the sizes and the mip map count
// (0 meaning 1), whatever the flags say.
#include "DDSFileUtil.h"
#include "ModelFile.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "AtomicFile.h"
#include "ImageUtil.h"
#include "Log.h"
#include "StringUtils.h"
#include "TzPictureBudget.h"
#include "wexception.h"

namespace zyl {

namespace {

constexpr size_t HeaderBytes = 128;
// Larger surfaces than any device takes; keeps size arithmetic far from
// overflow on hostile headers.
constexpr uint32_t MaxSide = 1u << 20;
constexpr uint32_t MaxLevels = 32;

const wchar_t* const UnsupportedFile =
    L"DDS file has unsupported image format. Only DXT1, DXT5, and uncompressed RGBA/BGRA supported.";
const wchar_t* const UnsupportedBuffer =
    L"DDS buffer has unsupported image format. Only DXT1, DXT5, and uncompressed RGBA/BGRA supported.";

inline uint32_t Get32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void Put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void BuildHeader(const IImage& image, unsigned char* out)
{
    std::memset(out, 0, HeaderBytes);
    std::memcpy(out, "DDS ", 4);
    const IImage::Format format = image.format();
    const uint32_t width = static_cast<uint32_t>(image.width());
    const uint32_t height = static_cast<uint32_t>(image.height());
    Put32(out + 4, 124);
    Put32(out + 12, height);
    Put32(out + 16, width);
    Put32(out + 28, static_cast<uint32_t>(image.mipLevels()));
    Put32(out + 76, 32);
    Put32(out + 108, 0x1000);
    if (image.isCompressed()) {
        Put32(out + 8, 0x81007);
        Put32(out + 20, static_cast<uint32_t>(IImage::SizeInBytes(width, height, format, 1)));
        Put32(out + 80, 4);
        std::memcpy(out + 84, format == IImage::DXT1 ? "DXT1" : "DXT5", 4);
        Put32(out + 88, static_cast<uint32_t>(image.bitsPerPixel()));
        return;
    }
    Put32(out + 8, 0x100F);
    Put32(out + 20, width * 4);
    Put32(out + 80, 0x41);
    Put32(out + 88, 32);
    if (format == IImage::RGBA) {
        Put32(out + 92, 0xFF);
        Put32(out + 96, 0xFF00);
        Put32(out + 100, 0xFF0000);
        Put32(out + 104, 0xFF000000);
    } else if (format == IImage::BGRA) {
        Put32(out + 92, 0xFF0000);
        Put32(out + 96, 0xFF00);
        Put32(out + 100, 0xFF);
        Put32(out + 104, 0xFF000000);
    } else {
        ZYL_LOG_WARN(L"Unexpected image format. Can't create surface descriptor for dds.");
    }
}

// Pixel format of a header (the 124 bytes after the magic).
IImage::Format Recognise(const unsigned char* header)
{
    const uint32_t flags = Get32(header + 76);
    const uint32_t bitCount = Get32(header + 84);
    if (bitCount == 32) {
        const uint32_t r = Get32(header + 88), g = Get32(header + 92), b = Get32(header + 96), a = Get32(header + 100);
        if (r == 0xFF && g == 0xFF00 && b == 0xFF0000 && a == 0xFF000000)
            return IImage::RGBA;
        if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF && a == 0xFF000000)
            return IImage::BGRA;
        return IImage::Unknown;
    }
    if (flags & 4) {
        if (std::memcmp(header + 80, "DXT1", 4) == 0)
            return IImage::DXT1;
        if (std::memcmp(header + 80, "DXT5", 4) == 0)
            return IImage::DXT5;
    }
    return IImage::Unknown;
}

struct Surface {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t levels = 0;
    uint64_t dataBytes = 0;
};

// Sizes of the surface a header describes; false for sizes no image can
// have (a side of 0 or beyond MaxSide, too many levels).
bool ReadSurface(const unsigned char* header, IImage::Format format, Surface& s)
{
    const uint32_t height = Get32(header + 8);
    const uint32_t width = Get32(header + 12);
    uint32_t levels = Get32(header + 24);
    if (levels == 0)
        levels = 1;
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide || levels > MaxLevels)
        return false;
    s.width = width;
    s.height = height;
    s.levels = levels;
    s.dataBytes = IImage::SizeInBytes(width, height, format, levels);
    return true;
}

// A surface of the file holds its pixels plainly or block-compressed, so its
// bytes are no bomb; decoded, a compressed one grows eightfold. It is held to
// the picture budget as every other picture.
void CheckBudget(const Surface& s, const std::wstring& what)
{
    if (!tezora::TzPictureBudget::Holds(s.width, s.height))
        throw wexception(L"Image too large: " + what + L": " +
                         StringUtils::Utf8String2WString(tezora::TzPictureBudget::Refusal(s.width, s.height)));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a DDS file and reads its header. Empty when the file cannot be opened
// or is not a DDS file (logged as ERROR).
FilePtr OpenForReading(const std::wstring& path, unsigned char* header)
{
    // A regular file only, never waited on (a FIFO of its name).
    FilePtr file(ModelFile::OpenStream(StringUtils::WString2Utf8String(path)));
    if (!file)
        return FilePtr();
    unsigned char magic[4];
    if (std::fread(magic, 1, 4, file.get()) != 4 || std::memcmp(magic, "DDS ", 4) != 0 ||
        std::fread(header, 1, 124, file.get()) != 124) {
        ZYL_LOG_ERROR(L"Not a valid dds file: " << path);
        return FilePtr();
    }
    return file;
}

} // namespace

void DDSFileUtil::SaveTexture(const IImageConstPtr& image, const std::wstring& path)
{
    if (!image || image->width() == 0 || image->height() == 0) {
        ZYL_LOG_WARN(L"image is null or empty. no file saved.");
        return;
    }
    unsigned char header[HeaderBytes];
    BuildHeader(*image, header);

    AtomicFile file;
    // The reason (a full disk says "No space left on device") with the file.
    const auto failure = [&] {
        return wexception(L"Failed to save DDS file: " + path + L" (" +
                          StringUtils::Utf8String2WString(file.errorText()) + L")");
    };
    if (!file.open(StringUtils::WString2Utf8String(path)))
        throw failure();
    bool ok = file.write(header, HeaderBytes);
    if (ok && image->sizeInBytes() > 0)
        ok = file.write(image->lineData(0, 0), image->sizeInBytes());
    if (!ok || !file.commit())
        throw failure();
}

void DDSFileUtil::SaveTextureToMemory(std::vector<unsigned char>& buffer, const IImageConstPtr& image)
{
    if (!image || image->width() == 0 || image->height() == 0) {
        ZYL_LOG_WARN(L"image is null or empty. no buffer created.");
        return;
    }
    const uint64_t dataBytes = image->sizeInBytes();
    buffer.resize(HeaderBytes + dataBytes);
    BuildHeader(*image, buffer.data());
    if (dataBytes > 0)
        std::memcpy(buffer.data() + HeaderBytes, image->lineData(0, 0), dataBytes);
}

IImagePtr DDSFileUtil::LoadTexture(const std::wstring& path)
{
    unsigned char header[124];
    FilePtr file = OpenForReading(path, header);
    if (!file)
        return IImagePtr();
    const IImage::Format format = Recognise(header);
    if (format == IImage::Unknown)
        throw wexception(UnsupportedFile);
    Surface s;
    if (!ReadSurface(header, format, s))
        throw wexception(L"DDS file has an invalid size: " + path);
    CheckBudget(s, path);

    // The whole first surface must be in the file before anything is made.
    struct stat info;
    if (::fstat(::fileno(file.get()), &info) != 0 || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) < HeaderBytes ||
        static_cast<uint64_t>(info.st_size) - HeaderBytes < s.dataBytes)
        throw wexception(L"DDS file is truncated: " + path);

    IImagePtr image = ImageUtil::CreateImage(s.width, s.height, format, s.levels);
    if (std::fread(image->lineData(0, 0), 1, s.dataBytes, file.get()) != s.dataBytes)
        throw wexception(L"DDS file is truncated: " + path);
    return image;
}

IImagePtr DDSFileUtil::LoadTextureFromBuffer(const unsigned char* data, size_t size)
{
    if (!data || size < HeaderBytes || std::memcmp(data, "DDS ", 4) != 0)
        throw wexception(L"No valid dds data in buffer");
    const unsigned char* header = data + 4;
    const IImage::Format format = Recognise(header);
    if (format == IImage::Unknown)
        throw wexception(UnsupportedBuffer);
    Surface s;
    if (!ReadSurface(header, format, s) || size - HeaderBytes < s.dataBytes)
        throw wexception(L"No valid dds data in buffer");
    CheckBudget(s, L"DDS data in memory");

    IImagePtr image = ImageUtil::CreateImage(s.width, s.height, format, s.levels);
    std::memcpy(image->lineData(0, 0), data + HeaderBytes, s.dataBytes);
    return image;
}

bool DDSFileUtil::IsCubeMap(const std::wstring& path)
{
    unsigned char header[124];
    FilePtr file = OpenForReading(path, header);
    return file && (Get32(header + 108) & 0x200) != 0;
}

IImage::Format DDSFileUtil::GetFormat(const std::wstring& path)
{
    unsigned char header[124];
    FilePtr file = OpenForReading(path, header);
    return file ? Recognise(header) : IImage::Unknown;
}

} // namespace zyl
