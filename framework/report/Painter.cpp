// Painting the display list in device units.
#include "framework/report/Painter.h"

#include <QPen>

#include "framework/report/TextLayout.h"

namespace report {

namespace {

// Converts millimetres to device pixels, each axis by its own resolution, since a printer may have
// different horizontal and vertical dpi.
struct Device {
    double dpiX, dpiY;
    double x(double mm) const { return mmToDevice(mm, dpiX); }
    double y(double mm) const { return mmToDevice(mm, dpiY); }
    QRectF rect(const RectMm& r) const {
        // Built from both converted corners, so the size in pixels follows from where the edges
        // fall.
        return QRectF(QPointF(x(r.x), y(r.y)), QPointF(x(r.right()), y(r.bottom())));
    }
    // A pen has one width, so it uses the mean resolution: 0.5 mm at 1200 dpi gives 0.5 * 1200 /
    // 25.4 ≈ 23.6 pixels.
    double pen(double mm) const { return mmToDevice(mm, (dpiX + dpiY) / 2); }
};

void paint(QPainter& p, const Device& d, const TextItem& t) {
    const QRectF r = d.rect(t.rect);
    // Filled before the early return, so an item without lines still blanks its area.
    if (t.opaque) p.fillRect(r, Qt::white);
    if (t.lines.empty()) return;
    p.save();
    // Intersecting keeps any clip the caller had set; save() and restore() drop it again
    // afterwards.
    if (t.clip) p.setClipRect(r, Qt::IntersectClip);
    p.setFont(qfont(t.font));
    p.setPen(Qt::black);
    for (const TextLine& line : t.lines)
        if (!line.text.isEmpty()) p.drawText(QPointF(d.x(line.x), d.y(line.baseline)), line.text);
    p.restore();
}

void paint(QPainter& p, const Device& d, const BoxItem& b) {
    // The outline lies inside the rectangle: its outer edge on the rectangle's edge.
    const double w = d.pen(b.penMm);
    QPen pen(Qt::black, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Each side moves in by half the pen, because the stroke is centred on the path.
    p.drawRect(d.rect(b.rect).adjusted(w / 2, w / 2, -w / 2, -w / 2));
}

void paint(QPainter& p, const Device& d, const LineItem& l) {
    QPen pen(Qt::black, d.pen(l.penMm), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.drawLine(QPointF(d.x(l.x1), d.y(l.y1)), QPointF(d.x(l.x2), d.y(l.y2)));
}

void paint(QPainter& p, const Device& d, const FillItem& f) {
    p.fillRect(d.rect(f.rect), Qt::white);
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double dpiX, double dpiY) {
    const Device d{dpiX, dpiY};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& item : page.items)
        std::visit([&](const auto& i) { paint(painter, d, i); }, item);
    painter.restore();
}

QImage renderImage(const Page& page, double dpi) {
    // Rounded to the nearest pixel: A4 width at 96 dpi is 210 * 96 / 25.4 ≈ 793.7, so 794.
    const QSize size(int(mmToDevice(page.sizeMm.width(), dpi) + 0.5),
                     int(mmToDevice(page.sizeMm.height(), dpi) + 0.5));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi, dpi);
    painter.end();
    return image;
}

}  // namespace report
