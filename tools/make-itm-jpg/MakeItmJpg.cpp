// Draws Itm.jpg, the picture the main window shows behind the code box while no
// declaration is open: 778 x 453 pixels, a declaration form on a blue ground.
// With a second path it also draws the program's 128 x 128 icon there (PNG).
// Usage: make_itm_jpg OUTPUT.jpg [ICON.png]   (QT_QPA_PLATFORM=offscreen on a server)
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Sets family, pixel size, weight and pen anew on each call, so no call inherits the previous
// one's font or colour; pixel size keeps text the same size in the image whatever the screen
// resolution.
void text(QPainter& p, const QRectF& r, const QString& s, int px, bool bold, const QColor& c,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// The icon: the declaration sheet with its stamp on the window's blue.
QImage drawIcon() {
    // The alpha format and transparent fill leave the corners outside the rounded square
    // see-through in the PNG.
    QImage icon(128, 128, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(67, 111, 182));
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 20, 20);
    // The save/restore pair limits the translate and rotate to the sheet, so the stamp after it is
    // placed in plain icon coordinates.
    p.save();
    p.translate(64, 62);
    p.rotate(-6);
    // Centred on the origin, so after the translate the sheet spans x 33 to 95 and y 18 to 106
    // before the 6 degree turn.
    const QRectF sheet(-31, -44, 62, 88);
    // The shadow is drawn first and offset 4 px down and right, so the sheet covers all of it but
    // one edge.
    p.fillRect(sheet.translated(4, 4), QColor(0, 0, 0, 70));
    p.fillRect(sheet, QColor(250, 250, 246));
    p.setPen(QPen(QColor(150, 160, 180), 2.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(-23, -34 + i * 9), QPointF(i == 2 ? 8 : 23, -34 + i * 9));
    p.setPen(QPen(QColor(90, 106, 138), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-23, -6, 46, 32));
    // Lines at y 2, 10 and 18 cut the 32 px high box into four rows of 8.
    for (int r = 1; r < 4; ++r)
        p.drawLine(QPointF(-23, -6 + r * 8), QPointF(23, -6 + r * 8));
    p.drawLine(QPointF(-8, -6), QPointF(-8, 26));
    p.drawLine(QPointF(8, -6), QPointF(8, 26));
    p.restore();
    p.setPen(QPen(QColor(180, 40, 40), 4));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(90, 94), 20, 20);
    // The 40 x 20 box spans x 70 to 110 and y 84 to 104, centred on the ring at (90, 94).
    text(p, QRectF(70, 84, 40, 20), QStringLiteral("ITM"), 13, true, QColor(180, 40, 40), Qt::AlignCenter);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    // Created before the argument check because fonts and text painting need an application
    // object.
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_itm_jpg OUTPUT.jpg [ICON.png]\n");
        return 2;
    }
    // No alpha channel because JPG has none; the gradient below covers every pixel.
    QImage img(778, 453, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Ground: the window's blue, lighter towards the top.
    QLinearGradient ground(0, 0, 0, 453);
    ground.setColorAt(0, QColor(96, 139, 205));
    ground.setColorAt(1, QColor(47, 84, 150));
    p.fillRect(img.rect(), ground);
    // A few faint diagonal bands.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        QPainterPath band;
        // Bases at x -200, -30, 140, 310, 480 and 650; each band is 60 px wide and leans 260 px
        // right from bottom to top.
        const double x = -200 + i * 170;
        band.moveTo(x, 453);
        band.lineTo(x + 60, 453);
        band.lineTo(x + 320, 0);
        band.lineTo(x + 260, 0);
        band.closeSubpath();
        // An alpha of 14 out of 255 keeps the bands faint.
        p.fillPath(band, QColor(255, 255, 255, 14));
    }

    // The declaration form, slightly turned, with its shadow.
    p.save();
    // Puts the sheet's centre on the right half, leaving the left side for the title.
    p.translate(560, 235);
    p.rotate(-6);
    const QRectF sheet(-130, -175, 260, 350);
    p.fillRect(sheet.translated(8, 10), QColor(0, 0, 0, 70));
    p.fillRect(sheet, QColor(250, 250, 246));
    p.setPen(QPen(QColor(160, 160, 150), 1));
    p.drawRect(sheet);
    text(p, QRectF(-115, -165, 230, 18), QStringLiteral("DECLARATIE"), 15, true, QColor(30, 50, 90),
         Qt::AlignCenter);
    text(p, QRectF(-115, -146, 230, 14), QStringLiteral("privind comisionul datorat I.T.M."), 10, false,
         QColor(60, 70, 90), Qt::AlignCenter);
    p.setPen(QPen(QColor(190, 195, 205), 1));
    for (int i = 0; i < 6; ++i) {
        // Six ruled lines from y -118 to -28, all above the table that starts at 0.
        const double y = -118 + i * 18;
        p.drawLine(QPointF(-110, y), QPointF(110, y));
    }
    // The table of years.
    const double top = 0;
    p.setPen(QPen(QColor(120, 130, 150), 1));
    // 126 px is seven rows of 18: the header row and the six years.
    p.drawRect(QRectF(-110, top, 220, 126));
    for (int r = 1; r < 7; ++r)
        p.drawLine(QPointF(-110, top + r * 18), QPointF(110, top + r * 18));
    // Dividers at x -60 and 25 give a 50 px year column and two 85 px rate columns.
    p.drawLine(QPointF(-60, top), QPointF(-60, top + 126));
    p.drawLine(QPointF(25, top), QPointF(25, top + 126));
    for (int r = 0; r < 6; ++r)
        text(p, QRectF(-106, top + r * 18 + 18, 44, 18), QString::number(2000 + r), 10, true,
             QColor(40, 50, 70));
    text(p, QRectF(-106, top, 44, 18), QStringLiteral("Anul"), 10, true, QColor(40, 50, 70));
    text(p, QRectF(-58, top, 82, 18), QStringLiteral("0,25 %"), 10, true, QColor(40, 50, 70),
         Qt::AlignCenter);
    text(p, QRectF(27, top, 82, 18), QStringLiteral("0,75 %"), 10, true, QColor(40, 50, 70), Qt::AlignCenter);
    // The stamp.
    p.setPen(QPen(QColor(180, 40, 40, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(65, 150), 34, 34);
    p.drawEllipse(QPointF(65, 150), 27, 27);
    text(p, QRectF(31, 138, 68, 24), QStringLiteral("I.T.M."), 14, true, QColor(180, 40, 40, 220),
         Qt::AlignCenter);
    p.restore();

    // Title on the left.
    const QColor white(255, 255, 255), pale(214, 226, 245);
    text(p, QRectF(40, 70, 420, 40), QStringLiteral("Declaratia I.T.M."), 34, true, white);
    text(p, QRectF(42, 112, 420, 24), QStringLiteral("Comisionul datorat Inspectoratului"), 17, false, pale);
    text(p, QRectF(42, 134, 420, 24), QStringLiteral("Teritorial de Munca, anii 2000 - 2005"), 17, false,
         pale);
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    p.drawLine(QPointF(42, 172), QPointF(400, 172));

    const QString steps[] = {
        QStringLiteral("1.  Scrieti codul fiscal (C.U.I. / C.N.P.) sus"),
        QStringLiteral("2.  Enter deschide sau incepe declaratia"),
        QStringLiteral("3.  Completati datele, Enter trece mai departe"),
        QStringLiteral("4.  Inregistrati, apoi listati sau generati discheta"),
    };
    for (int i = 0; i < 4; ++i)
        text(p, QRectF(42, 190 + i * 28, 420, 24), steps[i], 14, false, white);
    text(p, QRectF(42, 330, 420, 20),
         QStringLiteral("Ajutor (Alt+A): instructiunile; Legislatie (Alt+E): legea."), 12, false, pale);
    text(p, QRectF(42, 410, 420, 20), QStringLiteral("Esc - inapoi / inchide"), 12, true, pale);
    // Ends painting so the image is complete before it is saved.
    p.end();

    // Quality 90; the path is decoded with the local 8-bit encoding.
    if (!img.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // The icon is drawn only when a second path is given; if its save fails the JPG has already
    // been written.
    if (argc == 3 && !drawIcon().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
