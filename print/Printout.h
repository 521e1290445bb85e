// The printed declaration: the report objects rLun (with the liquidator's section, for an
// organisation in bankruptcy) and rLunff (without it), their band preparation, and the start
// of a printout from the main window (Button6Click).
//
// Threads: everything here runs on the user-interface thread, which owns the record sets; the
// page is laid out before the preview opens, so the preview only paints finished data and no
// record set is ever read from two threads.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/report/Preview.h"
#include "framework/report/Report.h"

class QWidget;

namespace db {
class RecordSet;
}
namespace store {
class Tdm;
}

namespace itmprint {

// The printout's copies of the name tables: the texts of store::prefixe and store::sufixe,
// except that entry 0 of each is a single blank.
extern const std::array<std::string_view, 14> prefixeListare;
extern const std::array<std::string_view, 6> sufixeListare;

// The printed name: prefixeListare[prefix] + denumire + sufixeListare[sufix]. An index outside
// its table (negative included) prints as index 0, so a page never shows another
// organisation's name.
std::string denumireListare(std::int64_t prefix, std::string_view denumire, std::int64_t sufix);

// The layout without the liquidator's section.
class TrLunff {
  public:
    TrLunff(db::RecordSet& qryFirme, db::RecordSet& qryJudete);
    virtual ~TrLunff() = default;
    // The report's before-print event calls back into this object: it stays where it was made.
    TrLunff(const TrLunff&) = delete;
    TrLunff& operator=(const TrLunff&) = delete;

    report::Report report;

    // The band's before-print event: the two name captions and the sector's visibility,
    // from the current row of qryFirme. Leaves printBand as it is.
    virtual void QRBand1BeforePrint(report::Report& sender, bool& printBand);

    // Puts the county record set(s) on the row's county, then lays the page out (the
    // before-print event included) over the current row of qryFirme. An amount that is not a
    // whole number of 64 bits: store::AmountError, and no page.
    virtual report::Page layoutPage();

  protected:
    TrLunff(db::RecordSet& qryFirme, db::RecordSet& qryJudete, report::Report layout);
    void bindCounty(const char* setName, db::RecordSet& counties, const char* codeColumn);
    db::RecordSet& qryFirme_;
    db::RecordSet& qryJudete_;
};

// The layout with the liquidator's section.
class TrLun : public TrLunff {
  public:
    TrLun(db::RecordSet& qryFirme, db::RecordSet& qryJudete, db::RecordSet& qryJudL);

    void QRBand1BeforePrint(report::Report& sender, bool& printBand) override;
    report::Page layoutPage() override;

  private:
    db::RecordSet& qryJudL_;
};

// The two report objects, created once at start-up and reused by every printout.
struct Reports {
    Reports(db::RecordSet& qryFirme, db::RecordSet& qryJudete, db::RecordSet& qryJudL);
    explicit Reports(store::Tdm& dm);

    TrLun rLun;
    TrLunff rLunff;

    // The report for the current row of qryFirme: rLun when faliment is not 0.
    TrLunff& forCurrentRow(db::RecordSet& qryFirme);
};

// The page of the current row of qryFirme, in the layout its faliment chooses.
report::Page declarationPage(db::RecordSet& qryFirme, Reports& reports);

// The title of a printout's preview and PDF.
QString declarationTitle(const QString& cod);

// qryFirme filtered to one code (cui='code', quotes doubled) for as long as this
// lives; the filter goes off on the way out, also when an error leaves the scope.
class CodeFilter {
  public:
    CodeFilter(db::RecordSet& qryFirme, const QString& cod);
    ~CodeFilter();
    CodeFilter(const CodeFilter&) = delete;
    CodeFilter& operator=(const CodeFilter&) = delete;

  private:
    db::RecordSet& qryFirme_;
};

// Button6Click: filters qryFirme to the code (cui='code'), shows the page of the layout the
// row's faliment chooses through `preview` (the program's modal preview), and switches the
// filter off again, also when the layout or the preview raises (the error then goes on to the
// caller; an amount that is not a whole number raises store::AmountError before any preview).
void listareDeclaratie(db::RecordSet& qryFirme, const QString& cod, Reports& reports, QWidget* parent,
                       const report::PreviewFunction& preview);

}  // namespace itmprint
