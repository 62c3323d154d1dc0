/*
 * Reads the size and pixels of encoded images held in memory. The extension picks the path: "tga"
 * goes to TzTgaDecoder, others to a Qt plugin through Source. A caller learns the size from
 * ReadSize, provides the pixel memory and passes the same size to DecodeInto.
 */
#include "TzImageReader.h"

#include "TzTgaDecoder.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace tezora {

namespace {

// A reader over the caller's bytes, which are not copied.
struct Source {
    Source(const unsigned char* bytes, size_t count, const std::string& extension)
        : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(count)))
        , buffer(&data)
        , reader(&buffer, QByteArray::fromStdString(extension))
    {
        buffer.open(QIODevice::ReadOnly);
        // The extension names the plugin; the bytes are not guessed at.
        reader.setDecideFormatFromContent(false);
    }
    // The order matters: reader points to buffer and buffer to data, so they are built in this
    // order and destroyed in reverse.
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

bool Fits(const unsigned char* bytes, size_t count)
{
    // The upper bound keeps the cast to int in Source from overflowing.
    return bytes && count > 0 && count <= size_t(0x7FFFFFFF);
}

} // namespace

bool TzImageReader::CanRead(const std::string& extension)
{
    if (extension == "tga")
        return true;
    // The comparison is case-sensitive, and Qt lists its formats in lower case.
    return !extension.empty() && QImageReader::supportedImageFormats().contains(QByteArray::fromStdString(extension));
}

bool TzImageReader::ReadSize(const unsigned char* bytes, size_t count, const std::string& extension, unsigned& width,
                             unsigned& height)
{
    if (extension == "tga")
        return TzTgaDecoder::ReadSize(bytes, count, width, height);
    if (!Fits(bytes, count))
        return false;
    Source source(bytes, count, extension);
    if (!source.reader.canRead())
        return false;
    const QSize size = source.reader.size();
    // Qt gives an invalid size, -1 by -1, when the plugin cannot tell it without decoding.
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    width = static_cast<unsigned>(size.width());
    height = static_cast<unsigned>(size.height());
    return true;
}

bool TzImageReader::DecodeInto(const unsigned char* bytes, size_t count, const std::string& extension, unsigned width,
                               unsigned height, unsigned char* target)
{
    if (extension == "tga")
        return TzTgaDecoder::DecodeInto(bytes, count, width, height, target);
    if (!Fits(bytes, count) || !target)
        return false;
    Source source(bytes, count, extension);
    QImage image;
    // A decoded size other than the one target was allocated for would overrun it or leave rows
    // misplaced.
    if (!source.reader.read(&image) || image.width() != int(width) || image.height() != int(height))
        return false;
    // ARGB32 words are blue, green, red, alpha bytes in memory on this
    // (little-endian) machine.
    image.convertTo(QImage::Format_ARGB32);
    // A conversion that runs out of memory leaves a null image.
    if (image.isNull())
        return false;
    // Rows are packed without padding, so target holds width * height * 4 bytes: 100 by 50 pixels
    // take 20000.
    const size_t rowBytes = size_t(width) * 4;
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(target + y * rowBytes, image.constScanLine(int(y)), rowBytes);
    return true;
}

} // namespace tezora
