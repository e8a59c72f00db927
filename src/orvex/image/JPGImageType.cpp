#include "orvex/image/JPGImageType.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// After <cstdio>: jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "orvex/core/X3DOfstream.h"

namespace Orvex {

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char const* path;
};

// libjpeg's text says why a picture fails: one warning line in the log that names the
// file, instead of raw text on standard error.
void outputMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    LogLine() << "warning: " << reinterpret_cast<ErrorManager*>(cinfo->err)->path << ": " << text;
}

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg only warns about corrupt or missing data and pads with grey: treat every
// warning as an error so that such a picture is never taken for a good one.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) errorExit(cinfo);
}

}  // namespace

bool JPGImageType::load(char const* path) {
    release();
    std::FILE* const file = openFile(path);
    if (!file) return false;

    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = errorExit;
    errors.manager.emit_message = emitMessage;
    errors.manager.output_message = outputMessage;
    errors.path = path;
    // Nothing that is changed after this point is read after the jump but members.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        release();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg's own buffers (whole-image coefficients of progressive files) stay
    // bounded too: past this it fails instead of allocating.
    cinfo.mem->max_memory_to_use = static_cast<long>(2 * maxBytes);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);

    // libjpeg divides the sides while decoding (by up to 8) when the texture needs no more.
    cinfo.scale_num = 1;
    cinfo.scale_denom = reduction(cinfo.image_width, cinfo.image_height, 8);
    jpeg_calc_output_dimensions(&cinfo);
    bool ok = cinfo.data_precision == 8 && cinfo.jpeg_color_space != JCS_CMYK &&
              cinfo.jpeg_color_space != JCS_YCCK &&
              byteSize(cinfo.output_width, cinfo.output_height, cinfo.num_components) != 0;
    if (ok) {
        jpeg_start_decompress(&cinfo);
        int const components = cinfo.output_components;
        ok = (components == 1 || components == 3) && cinfo.output_width <= 0xFFFF &&
             cinfo.output_height <= 0xFFFF &&
             allocate(components, static_cast<unsigned short>(cinfo.output_width),
                      static_cast<unsigned short>(cinfo.output_height));
    }
    if (ok) {
        std::size_t const row = std::size_t(getWidth()) * std::size_t(getComponents());
        unsigned char* const data = getData();
        // One scanline from the decoder's image pool, freed with the decompression object.
        JSAMPARRAY const line = (*cinfo.mem->alloc_sarray)(
            reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, static_cast<JDIMENSION>(row), 1);
        // The first scanline is the picture's top row: it goes last.
        while (cinfo.output_scanline < cinfo.output_height) {
            std::size_t const target = std::size_t(getHeight() - 1 - cinfo.output_scanline);
            if (jpeg_read_scanlines(&cinfo, line, 1) != 1) break;
            std::memcpy(data + target * row, line[0], row);
        }
        ok = cinfo.output_scanline == cinfo.output_height;
        if (ok) jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    if (!ok) release();
    return ok;
}

}  // namespace Orvex
