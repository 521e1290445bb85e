// Reading a PDF back for tests: the words with their boxes (pdftotext -bbox, in points from
// the page's top left corner) and the fonts (pdffonts).
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace testsupport {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;  // millimetres from the top left corner of the page
    int page;
};

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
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
