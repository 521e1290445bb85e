// The report objects of the printed declaration and the start of a printout.
#include "print/Printout.h"

#include "framework/db/RecordSet.h"
#include "print/Layouts.h"
#include "store/Amounts.h"
#include "store/Prefixes.h"
#include "store/Tdm.h"

namespace itmprint {

// Entries 1 to 13 take store::prefixe's texts and entry 0 becomes a single blank; the table is
// built once, at static initialisation.
const std::array<std::string_view, 14> prefixeListare = [] {
    std::array<std::string_view, 14> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = i == 0 ? std::string_view(" ") : store::prefixe[i];
    return t;
}();

const std::array<std::string_view, 6> sufixeListare = [] {
    std::array<std::string_view, 6> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = i == 0 ? std::string_view(" ") : store::sufixe[i];
    return t;
}();

std::string denumireListare(std::int64_t prefix, std::string_view denumire, std::int64_t sufix) {
    // A bad index falls back to 0, the blank. For example prefix 20 and sufix -1 give " " +
    // denumire + " ".
    if (prefix < 0 || prefix >= std::int64_t(prefixeListare.size())) prefix = 0;
    if (sufix < 0 || sufix >= std::int64_t(sufixeListare.size())) sufix = 0;
    std::string name(prefixeListare[std::size_t(prefix)]);
    name += denumire;
    name += sufixeListare[std::size_t(sufix)];
    return name;
}

namespace {

// An integer column of the current row; a value that is no number reads as 0.
std::int64_t intColumn(db::RecordSet& rs, const char* column) {
    // Any exception from reading the column, such as a text that is not a number, is turned into
    // 0, so a bad value acts like an unset flag or index.
    try {
        return rs.fieldByName(column).asInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

void prepareNameAndSector(report::Report& r, db::RecordSet& qryFirme) {
    const std::string denumire = qryFirme.fieldByName("denumire").asString();
    const std::int64_t prefix = intColumn(qryFirme, "prefix");
    const std::int64_t sufix = intColumn(qryFirme, "sufix");
    // Both captions get the same text; the layout holds one in each of two places on the page.
    r.element(QStringLiteral("densus")).caption =
        QString::fromStdString(denumireListare(prefix, denumire, sufix));
    r.element(QStringLiteral("den")).caption =
        QString::fromStdString(denumireListare(prefix, denumire, sufix));
    r.element(QStringLiteral("sec")).enabled = intColumn(qryFirme, "sector") != 0;
}

}  // namespace

TrLunff::TrLunff(db::RecordSet& qryFirme, db::RecordSet& qryJudete)
    : TrLunff(qryFirme, qryJudete, layoutRLunff()) {}

TrLunff::TrLunff(db::RecordSet& qryFirme, db::RecordSet& qryJudete, report::Report layout)
    : report(std::move(layout)), qryFirme_(qryFirme), qryJudete_(qryJudete) {
    report.setDataSet(&qryFirme_);
    // The callback goes through the virtual call, so on a TrLun it reaches TrLun's override even
    // though it is set in the base constructor. It runs only later, once the object is fully
    // built.
    report.beforePrint = [this](report::Report& sender, bool& printBand) {
        QRBand1BeforePrint(sender, printBand);
    };
}

void TrLunff::QRBand1BeforePrint(report::Report& sender, bool& printBand) {
    prepareNameAndSector(sender, qryFirme_);
}

void TrLunff::bindCounty(const char* setName, db::RecordSet& counties, const char* codeColumn) {
    // The main window's county boxes keep these record sets on the row's county; the
    // command-line tool has no window, so the county is looked up here. An unknown or empty
    // code prints no county rather than whichever row the set stands on.
    const std::string code =
        qryFirme_.isEmpty() ? std::string() : qryFirme_.fieldByName(codeColumn).asString();
    db::RecordSet* found = nullptr;
    // If the county set is closed or empty, or the code is empty, found stays null. A set already
    // standing on the code skips locate.
    if (!code.empty() && counties.active() && !counties.isEmpty()) {
        db::Field& key = counties.fieldByName("codjudet");
        if (key.asString() == code || counties.locate("codjudet", db::Value(code))) found = &counties;
    }
    // Passing null unbinds the name, so the page prints no county for it.
    report.setNamedDataSet(QString::fromLatin1(setName), found);
}

report::Page TrLunff::layoutPage() {
    // Texts, fractions or figures past 64 bits in an amount would print as joined texts or INF.
    store::checkAmounts(qryFirme_);
    bindCounty("qryJudete", qryJudete_, "codjudet");
    return report.layout();
}

TrLun::TrLun(db::RecordSet& qryFirme, db::RecordSet& qryJudete, db::RecordSet& qryJudL)
    : TrLunff(qryFirme, qryJudete, layoutRLun()), qryJudL_(qryJudL) {}

void TrLun::QRBand1BeforePrint(report::Report& sender, bool& printBand) {
    prepareNameAndSector(sender, qryFirme_);
    // The liquidator's sector is shown only when lsector is not 0, the same rule as sec in
    // prepareNameAndSector.
    sender.element(QStringLiteral("lsec")).enabled = intColumn(qryFirme_, "lsector") != 0;
}

report::Page TrLun::layoutPage() {
    // The liquidator's county is bound first. The base then checks the amounts, binds qryJudete
    // and lays out the page, so an AmountError comes after this binding and before any layout.
    bindCounty("qryJudL", qryJudL_, "lcodjudet");
    return TrLunff::layoutPage();
}

Reports::Reports(db::RecordSet& qryFirme, db::RecordSet& qryJudete, db::RecordSet& qryJudL)
    : rLun(qryFirme, qryJudete, qryJudL), rLunff(qryFirme, qryJudete) {}

Reports::Reports(store::Tdm& dm) : Reports(dm.qryFirme, dm.qryJudete, dm.qryJudL) {}

TrLunff& Reports::forCurrentRow(db::RecordSet& qryFirme) {
    // A faliment that is missing or not a number reads as 0 and chooses rLunff.
    return intColumn(qryFirme, "faliment") != 0 ? static_cast<TrLunff&>(rLun) : rLunff;
}

report::Page declarationPage(db::RecordSet& qryFirme, Reports& reports) {
    return reports.forCurrentRow(qryFirme).layoutPage();
}

QString declarationTitle(const QString& cod) {
    return QStringLiteral("Declaratie I.T.M. %1").arg(cod);
}

CodeFilter::CodeFilter(db::RecordSet& qryFirme, const QString& cod) : qryFirme_(qryFirme) {
    QString quoted = cod;
    // Single quotes are doubled so the code stays inside the filter's quotes. For example O'X
    // becomes cui='O''X'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    qryFirme.setFilter(("cui='" + quoted + "'").toStdString());
    qryFirme.setFiltered(true);
}

CodeFilter::~CodeFilter() {
    // A destructor may run while an exception is unwinding, so any error from switching the filter
    // off is swallowed rather than thrown.
    try {
        qryFirme_.setFiltered(false);
    } catch (...) {
    }
}

void listareDeclaratie(db::RecordSet& qryFirme, const QString& cod, Reports& reports, QWidget* parent,
                       const report::PreviewFunction& preview) {
    // The page is laid out while the filter is on and before the preview opens. The filter goes
    // off only after preview returns.
    const CodeFilter filter(qryFirme, cod);
    const report::Page page = declarationPage(qryFirme, reports);
    preview({page}, parent, declarationTitle(cod));
}

}  // namespace itmprint
