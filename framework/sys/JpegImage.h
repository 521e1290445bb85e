// Decoding a JPEG file into a QImage with libjpeg (decompression only): the
// picture of the main window.
#pragma once

#include <QImage>
#include <string>

namespace sys {

// Reads the whole file and decodes it into an RGB32 image. Throws
// std::runtime_error with a Romanian message naming the file when it cannot be
// read or is not a JPEG picture libjpeg can decode; never returns a half image.
QImage loadJpeg(const std::string& path);

}  // namespace sys
