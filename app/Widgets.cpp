/*
 * Builds the small widgets and text checks of the declaration window: a key-press filter that
 * hands keys to a handler, a painted rounded panel, an amount validator, a read-only document
 * viewer and a font sized to fit the widest caption. AmountValidator first strips separators with
 * withoutSeparators, moving the caret along, then accepts only what isAmountText allows.
 * DocumentWindow centres itself over its parent's window only while it is hidden and has a parent.
 */
#include "app/Widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <stdexcept>

#include "framework/ui/Guard.h"

namespace app {

KeyHook::KeyHook(QWidget* control, Handler handler) : QObject(control), handler_(std::move(handler)) {
    // The hook is a QObject child of the control, so it is destroyed with the control.
    control->installEventFilter(this);
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    bool consumed = false;
    // consumed is set only when the handler returns, so returning false passes the key on to the
    // control.
    ui::guarded([&] { consumed = handler_(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)); });
    return consumed;
}

RoundedShape::RoundedShape(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    // Clicks pass through the panel to the buttons laid over it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(color_);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the widget, so the border
    // is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QString withoutSeparators(const QString& text, int* pos) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' || c == u',') {
            // Only separators before the caret shift it: "1.234" with pos 5 becomes "1234" with
            // pos 4.
            if (pos && i < *pos) --*pos;
            continue;
        }
        out += c;
    }
    return out;
}

bool isAmountText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A minus is allowed only at index 0, so "-" and "" pass but "5-" fails.
        if (c == u'-' && i == 0) continue;
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

QValidator::State AmountValidator::validate(QString& input, int& pos) const {
    // Invalid rather than Intermediate makes the edit refuse the keystroke outright.
    input = withoutSeparators(input, &pos);
    return isAmountText(input) ? Acceptable : Invalid;
}

DocumentWindow::DocumentWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("document"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("documentText"));
    text_->setReadOnly(true);
    // The documents are laid out in plain text: columns and underlines keep their place.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    // Eighty columns and most of a screen's height.
    const QFontMetrics fm(text_->font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 84, fm.lineSpacing() * 36);
}

void DocumentWindow::showDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Documentul '%1' nu poate fi citit (%2).")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Latin-1 maps every byte, so the fallback always yields text.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    setWindowTitle(QFileInfo(path).fileName());
    text_->setPlainText(text);
    // A window that is already open keeps its place when it is given another document.
    if (!isVisible() && parentWidget()) {
        // Over the declaration window, not in a corner of the screen.
        const QRect over = parentWidget()->window()->frameGeometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void DocumentWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool sectorTextKept(const QString& text) {
    // toInt accepts "06" as 6, which is kept, while "7" or "x" are not.
    if (text.isEmpty() || text == QStringLiteral("0")) return true;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= 6;
}

QFont windowFont() {
    // The widest caption against its room: the liquidation date label stands
    // between x 389 and the day field at x 665, in bold.
    static const QString widest = QStringLiteral("Data intrarii in procedura de lichidare (zzllaaaa):");
    constexpr int room = 276;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Tries 8, 7.5, 7, 6.5 and 6 pt, measuring in bold but returning the plain font. If no size
    // fits, the font stays at 6 pt.
    for (double pt = 8.0; pt >= 6.0; pt -= 0.5) {
        font.setPointSizeF(pt);
        QFont bold = font;
        bold.setBold(true);
        if (QFontMetrics(bold).horizontalAdvance(widest) <= room) break;
    }
    return font;
}

}  // namespace app
