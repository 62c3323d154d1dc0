#include "AGGImageIO.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace tezora {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the decoder, which then cleans up. Warnings about corrupt
// data jump back too: libjpeg would go on and fill the rest with grey.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings that leave the pixels whole: an unknown colour transform code or
// JFIF revision, and a damaged colour profile (which is not read).
bool IsHarmlessWarning(int code)
{
    return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC;
}

void JpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && !IsHarmlessWarning(cinfo->err->msg_code))
        JpegErrorExit(cinfo);
}
void JpegNoOutput(j_common_ptr) {}

// The decoding proper, kept free of objects with destructors because of the
// longjmp. With a null target only the header is read.
bool DecodeJpegRaw(const unsigned char* bytes, size_t count, unsigned* width, unsigned* height, unsigned char* target)
{
    if (!bytes || count == 0)
        return false;
    jpeg_decompress_struct cinfo;
    JpegError err;
    unsigned char* volatile row = nullptr;

    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    err.base.emit_message = JpegMessage;
    err.base.output_message = JpegNoOutput;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] row;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(count));
    jpeg_read_header(&cinfo, TRUE);

    // CMYK pictures (Adobe stores them inverted) are converted by hand; every
    // other colour space goes straight to BGRA.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&cinfo);
    const uint64_t w = cinfo.output_width;
    const uint64_t h = cinfo.output_height;
    if (!target) {
        jpeg_destroy_decompress(&cinfo);
        if (w == 0 || h == 0)
            return false;
        *width = static_cast<unsigned>(w);
        *height = static_cast<unsigned>(h);
        return true;
    }
    if (w != *width || h != *height || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (cmyk) {
        row = new (std::nothrow) unsigned char[w * 4];
        if (!row) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    while (cinfo.output_scanline < h) {
        const uint64_t y = cinfo.output_scanline;
        unsigned char* out = target + y * w * 4;
        JSAMPROW line = cmyk ? row : out;
        if (jpeg_read_scanlines(&cinfo, &line, 1) != 1)
            break;
        if (cmyk) {
            const bool inverted = cinfo.saw_Adobe_marker;
            for (uint64_t x = 0; x < w; ++x) {
                unsigned c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                out[4 * x] = static_cast<unsigned char>(yy * k / 255);
                out[4 * x + 1] = static_cast<unsigned char>(m * k / 255);
                out[4 * x + 2] = static_cast<unsigned char>(c * k / 255);
                out[4 * x + 3] = 255;
            }
        }
    }
    const bool complete = cinfo.output_scanline == h;
    // Finishing reads to the end marker, where damage may still show.
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] row;
    return complete;
}

bool BeginPng(png_image& image, const unsigned char* bytes, size_t count)
{
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || count == 0 || !png_image_begin_read_from_memory(&image, bytes, count))
        return false;
    if (image.width == 0 || image.height == 0) {
        png_image_free(&image);
        return false;
    }
    return true;
}

template <typename SizeReader, typename Decoder>
std::unique_ptr<uint32_t[]> DecodeNew(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height,
                                      uint64_t maxPixels, SizeReader readSize, Decoder decode)
{
    unsigned w = 0, h = 0;
    if (!readSize(bytes, count, w, h) || uint64_t(w) * h > maxPixels || !TzPictureBudget::Holds(w, h))
        return nullptr;
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[uint64_t(w) * h]);
    if (!pixels || !decode(bytes, count, w, h, reinterpret_cast<unsigned char*>(pixels.get())))
        return nullptr;
    width = w;
    height = h;
    return pixels;
}

} // namespace

bool AGGImageIO::ReadJPEGSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height)
{
    return DecodeJpegRaw(bytes, count, &width, &height, nullptr);
}

bool AGGImageIO::DecodeJPEGInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                                unsigned char* target)
{
    if (!target)
        return false;
    return DecodeJpegRaw(bytes, count, &width, &height, target);
}

bool AGGImageIO::ReadPNGSize(const unsigned char* bytes, size_t count, unsigned& width, unsigned& height)
{
    png_image image;
    if (!BeginPng(image, bytes, count))
        return false;
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return true;
}

bool AGGImageIO::DecodePNGInto(const unsigned char* bytes, size_t count, unsigned width, unsigned height,
                               unsigned char* target)
{
    png_image image;
    if (!target || uint64_t(width) * 4 > 0x7FFFFFFF || !BeginPng(image, bytes, count))
        return false;
    if (image.width != width || image.height != height) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    // Positive row stride: the first row in memory is the top of the picture.
    // A failed finish frees the image itself.
    return png_image_finish_read(&image, nullptr, target, static_cast<png_int_32>(uint64_t(width) * 4), nullptr) != 0;
}

std::unique_ptr<uint32_t[]> AGGImageIO::DecodeJPEG(const unsigned char* bytes, size_t count, unsigned& width,
                                                   unsigned& height, uint64_t maxPixels)
{
    return DecodeNew(bytes, count, width, height, maxPixels, ReadJPEGSize, DecodeJPEGInto);
}

std::unique_ptr<uint32_t[]> AGGImageIO::DecodePNG(const unsigned char* bytes, size_t count, unsigned& width,
                                                  unsigned& height, uint64_t maxPixels)
{
    return DecodeNew(bytes, count, width, height, maxPixels, ReadPNGSize, DecodePNGInto);
}

} // namespace tezora
