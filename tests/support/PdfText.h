// Reading a PDF back for tests: the words with their boxes (pdftotext -bbox, in points from
// the page's top left corner) and the fonts (pdffonts).
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace testsupport {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;  // millimetres from the top left corner of the page
    int page;
};

// Runs a tool and returns its standard output (empty when it fails). No Qt event loop needed.
inline QString runTool(const QString& program, const QStringList& args) {
    QString command = program;
    for (QString a : args)
        command += " '" + a.replace("'", "'\\''") + "'";
    FILE* pipe = popen((command + " 2>/dev/null").toLocal8Bit().constData(), "r");
    if (!pipe) return {};
    QByteArray out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, qsizetype(n));
    return pclose(pipe) == 0 ? QString::fromUtf8(out) : QString();
}

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
    const QString html = runTool("pdftotext", {"-bbox", pdf, "-"});
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    auto it = re.globalMatch(html);
    const double mm = 25.4 / 72;
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({text, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                         m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm, page});
    }
    return words;
}

inline QString pdfFonts(const QString& pdf) {
    return runTool("pdffonts", {pdf});
}

}  // namespace testsupport
