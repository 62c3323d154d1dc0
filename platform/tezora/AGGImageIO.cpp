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
// jump back to the decoder, which then cleans up.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings are silent, but a stream that ends early (which libjpeg pads
// with grey) counts as a failure.
void JpegSilence(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
}
void JpegNoOutput(j_common_ptr) {}

// The decoding proper, kept free of objects with destructors because of the
// longjmp. Returns the pixel array (new[]) or null.
uint32_t* DecodeJpegRaw(const unsigned char* bytes, size_t count, unsigned* width, unsigned* height)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    uint32_t* volatile pixels = nullptr;
    unsigned char* volatile row = nullptr;

    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegErrorExit;
    err.base.emit_message = JpegSilence;
    err.base.output_message = JpegNoOutput;
    err.truncated = false;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] pixels;
        delete[] row;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(count));
    jpeg_read_header(&cinfo, TRUE);

    // CMYK pictures (Adobe stores them inverted) are converted by hand; every
    // other colour space goes straight to BGRA.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);

    const uint64_t w = cinfo.output_width;
    const uint64_t h = cinfo.output_height;
    if (w == 0 || h == 0 || w * h > AGGImageIO::MaxPixels || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    pixels = new (std::nothrow) uint32_t[w * h];
    row = cmyk ? new (std::nothrow) unsigned char[w * 4] : nullptr;
    if (!pixels || (cmyk && !row)) {
        jpeg_destroy_decompress(&cinfo);
        delete[] pixels;
        delete[] row;
        return nullptr;
    }
    while (cinfo.output_scanline < h) {
        const uint64_t y = cinfo.output_scanline;
        unsigned char* out = reinterpret_cast<unsigned char*>(pixels + y * w);
        JSAMPROW target = cmyk ? row : out;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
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
    const bool complete = cinfo.output_scanline == h && !err.truncated;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] row;
    if (!complete) {
        delete[] pixels;
        return nullptr;
    }
    *width = static_cast<unsigned>(w);
    *height = static_cast<unsigned>(h);
    return pixels;
}

} // namespace

std::unique_ptr<uint32_t[]> AGGImageIO::DecodeJPEG(const unsigned char* bytes, size_t count, unsigned& width,
                                                   unsigned& height)
{
    if (!bytes || count == 0)
        return nullptr;
    unsigned w = 0, h = 0;
    std::unique_ptr<uint32_t[]> pixels(DecodeJpegRaw(bytes, count, &w, &h));
    if (pixels) {
        width = w;
        height = h;
    }
    return pixels;
}

std::unique_ptr<uint32_t[]> AGGImageIO::DecodePNG(const unsigned char* bytes, size_t count, unsigned& width,
                                                  unsigned& height)
{
    if (!bytes || count == 0)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, count))
        return nullptr;
    const uint64_t w = image.width;
    const uint64_t h = image.height;
    if (w == 0 || h == 0 || w * h > MaxPixels) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[w * h]);
    if (!pixels) {
        png_image_free(&image);
        return nullptr;
    }
    // Positive row stride: the first row in memory is the top of the picture.
    if (!png_image_finish_read(&image, nullptr, pixels.get(), static_cast<png_int_32>(w * 4), nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    width = static_cast<unsigned>(w);
    height = static_cast<unsigned>(h);
    return pixels;
}

} // namespace tezora
