#include "framework/sys/JpegImage.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QFile>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace sys {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: we
// jump back to the decoder with the message kept.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a truncated file, say) are counted, not printed.
void outputMessage(j_common_ptr) {}

// Decodes into `out`; on failure returns false with libjpeg's message. Only plain
// data lives across the setjmp, so the jump back skips no destructor.
bool decode(const unsigned char* data, unsigned long size, QImage& out, char* message) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = outputMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                 QImage::Format_RGB888);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        std::strncpy(message, "out of memory", JMSG_LENGTH_MAX);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const bool clean = err.pub.num_warnings == 0;
    if (!clean) (*cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&cinfo), message);
    jpeg_destroy_decompress(&cinfo);
    return clean;
}

}  // namespace

QImage loadJpeg(const std::string& path) {
    const QString name = QString::fromStdString(path);
    QFile file(name);
    if (!file.exists()) throw std::runtime_error("Imaginea '" + path + "' nu exista in directorul de lucru.");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Imaginea '" + path +
                                 "' nu poate fi citita: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    if (!decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                static_cast<unsigned long>(bytes.size()), image, message))
        throw std::runtime_error("Imaginea '" + path + "' nu este o imagine JPEG valida (" + message + ").");
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace sys
