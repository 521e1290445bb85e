// Painting a display list with QPainter on any device: a printer, a PDF writer or an image.
//
// The painter is kept in device units (never scaled to millimetres, which would scale the fonts
// and spoil their metrics): every millimetre figure goes through mmToDevice, and fonts keep
// their point sizes, which Qt turns into device pixels by the device's own resolution.
#pragma once

#include <QImage>
#include <QPainter>

#include "framework/report/DisplayList.h"

namespace report {

inline double mmToDevice(double mm, double dpi) {
    return mm * dpi / 25.4;
}

// Draws the page's items in list order. The painter's origin must be the top left corner of
// the sheet and its unit one device pixel at dpiX x dpiY dots per inch (so: a QPrinter in
// full-page mode, a QPdfWriter without margins, or an image). The painter's state is restored.
void paintPage(QPainter& painter, const Page& page, double dpiX, double dpiY);

// The page as a white image of the sheet's size at `dpi` dots per inch (the image carries that
// resolution, so point sizes come out right).
QImage renderImage(const Page& page, double dpi);

}  // namespace report
