// The two page layouts of the printed declaration as data: every element of the page with the
// liquidator's section (rLun), and the page without it (rLunff) derived from it by its
// differences.
#include "print/Layouts.h"

#include <QStringList>

namespace itmprint {

namespace {

using A = report::Align;
using K = report::ElementKind;
using G = Group;

// Bits of Row::flags. toElement tests each with AND, so they combine freely; e.g. kWrap |
// kTransparent = 10 sets both wrap and transparent.
enum Flags : unsigned {
    // Becomes Element::autoSize: the value grows with its text, limited by kGrowthLimits for the
    // names listed there.
    kAuto = 1,
    // Becomes Element::wrap.
    kWrap = 2,
    // Becomes Element::clip.
    kClip = 4,
    // Becomes Element::transparent; layoutRLunff clears it again on arrears values.
    kTransparent = 8,
    // Gives the mask "00". If kMask4 were set as well, its later test in toElement would win.
    kMask2 = 16,
    // Gives the mask "0000".
    kMask4 = 32,
    // Pen width 1 is what every row without kPen2 gets, whether or not this bit is set.
    kPen1 = 64,
    // Pen width 2, used by the framing boxes.
    kPen2 = 128,
    // toElement maps no Element field from this bit. Only layoutRLunff reads it, to shift these
    // values right and make them opaque.
    kArrears = 256,  // a value of column 9 of section B (moved in rLunff)
};

// One element: its group on the page, name, kind, content (caption; column, as "set.column"
// for another record set; or sum expression), rectangle (mm from the band's corner), font
// size in points, bold, alignment and flags. Lines have no name of their own.
struct Row {
    // Decides what layoutRLunff drops or moves, and is what groupOf returns for the name.
    Group group;
    // Empty for lines; toElement then names them linieN from the running line count.
    const char* name;
    // Selects where content goes: caption for a Label, dataSet and column for a Column, expression
    // for a Sum. Memo, Box and the two line kinds carry none of it.
    K kind;
    // For a Sum, a '+' expression over column names, e.g. a row total adds the four per-year
    // amounts of one year.
    const char* content;
    // Lines have zero height (HLine) or zero width (VLine); x, y, w and h are copied as given into
    // Element::rect.
    double x, y, w, h;
    // 0 for boxes and Section A lines; toElement turns any value that is not positive into 10.
    double points;
    bool bold;
    A align;
    // An OR of the Flags above.
    unsigned flags;
};

// clang-format off
const Row kRLun[] = {
    {G::Header, "QRImage1", K::Box, "", 2.1, 1.6, 74.3, 23.5, 0, false, A::Left, kPen2},
    {G::Header, "QRImage2", K::Box, "", 105.8, 1.6, 74.3, 23.5, 0, false, A::Left, kPen2},
    {G::Header, "densus", K::Label, "densus", 4.2, 2.1, 70.1, 10.6, 10, false, A::Center, kWrap | kTransparent},
    {G::Header, "QRLabel1", K::Label, "(denumire angajator)", 4.2, 13.8, 70.1, 4.5, 10, false, A::Center, kWrap},
    {G::Header, "QRLabel2", K::Label, "Nr. ..../data ...........................", 4.2, 19.1, 70.1, 5.0, 11, true, A::Center, kWrap},
    {G::Header, "QRLabel3", K::Label, "Inspectoratul Teritorial de Munca", 108.0, 3.7, 70.1, 5.3, 12, true, A::Center, kWrap},
    {G::Header, "QRDBText1", K::Column, "qryJudete.denumire", 108.0, 10.1, 70.1, 5.3, 12, true, A::Center, kWrap},
    {G::Header, "QRLabel4", K::Label, "Nr_._ . _._._._ . _._ . _._._._._._", 108.0, 16.4, 70.1, 5.3, 12, true, A::Center, kWrap},
    {G::Title, "QRLabel5", K::Label, "DECLARATIE - INVENTAR", 0.0, 27.8, 184.4, 5.3, 12, true, A::Center, kWrap},
    {G::Title, "QRLabel6", K::Label, "privind comisionul datorat", 0.0, 33.6, 184.4, 5.3, 12, true, A::Center, kWrap},
    {G::SectionA, "QRLabel7", K::Label, "A. Date de indentificare ale angajatorului", 2.1, 41.8, 61.9, 5.3, 10, false, A::Left, kAuto},
    {G::SectionA, "QRImage3", K::Box, "", 0.0, 46.3, 184.4, 43.1, 0, false, A::Left, kPen2},
    {G::SectionA, "QRLabel8", K::Label, "Cod de identificare fiscala", 2.1, 47.4, 39.4, 5.3, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionA, "cui", K::Column, "cui", 59.3, 46.8, 123.0, 5.0, 11, true, A::Left, kWrap | kTransparent},
    {G::SectionA, "QRLabel9", K::Label, "Denumire/     Nume si Prenume", 2.1, 53.4, 29.9, 8.7, 10, false, A::Left, kWrap | kTransparent},
    {G::SectionA, "den", K::Label, "den", 35.2, 53.7, 147.1, 8.7, 10, false, A::Left, kWrap | kTransparent},
    {G::SectionA, "QRLabel11", K::Label, "Judet", 2.4, 64.0, 8.5, 4.5, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionA, "QRDBText3", K::Column, "qryJudete.denumire", 14.6, 64.0, 51.1, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel12", K::Label, "Localitate", 68.0, 63.8, 15.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText4", K::Column, "loc", 86.3, 64.0, 72.5, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel13", K::Label, "Sector", 160.9, 64.0, 10.3, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "sec", K::Column, "sector", 175.4, 64.0, 7.7, 4.5, 10, false, A::Center, kClip},
    {G::SectionA, "QRLabel14", K::Label, "Strada", 1.9, 70.4, 10.3, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText5", K::Column, "str", 16.1, 70.1, 77.3, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel15", K::Label, "Nr.", 97.1, 70.4, 4.8, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText6", K::Column, "nr", 104.8, 70.1, 13.0, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel16", K::Label, "Bl.", 120.4, 70.4, 4.5, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText7", K::Column, "bloc", 128.1, 70.1, 10.8, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel17", K::Label, "Sc.", 141.6, 70.4, 5.6, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText8", K::Column, "scara", 149.5, 70.1, 12.4, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel18", K::Label, "Ap.", 164.8, 70.4, 5.6, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText9", K::Column, "ap", 172.8, 70.1, 10.3, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel19", K::Label, "Cod postal", 1.6, 76.5, 16.7, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText10", K::Column, "codpostal", 22.0, 76.5, 31.0, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel20", K::Label, "Tel.", 56.4, 76.5, 5.8, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText11", K::Column, "telefon", 66.4, 76.5, 29.9, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel21", K::Label, "E-mail", 99.7, 76.5, 10.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText12", K::Column, "email", 112.2, 76.7, 70.9, 4.0, 8, false, A::Left, kClip},
    {G::SectionA, "QRLabel22", K::Label, "Banca", 2.1, 83.1, 10.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText13", K::Column, "banca", 17.2, 83.3, 71.2, 4.5, 10, false, A::Left, kClip},
    {G::SectionA, "QRLabel23", K::Label, "Cont IBAN", 91.0, 83.1, 16.4, 4.5, 10, false, A::Left, kAuto},
    {G::SectionA, "QRDBText14", K::Column, "cont", 110.1, 83.1, 72.2, 4.5, 10, false, A::Left, kClip},
    {G::Faliment, "QRLabel10", K::Label, "Stare de faliment: ", 2.1, 91.5, 28.3, 4.5, 10, false, A::Left, kAuto},
    {G::Faliment, "fal", K::Label, "Da", 31.8, 91.5, 4.5, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRLabel27", K::Label, "Denumire lichidator", 2.1, 97.9, 29.6, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText19", K::Column, "ldenumire", 33.9, 97.9, 15.1, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRLabel29", K::Label, "Judet", 101.6, 97.9, 8.5, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText20", K::Column, "qryJudL.denumire", 112.2, 97.9, 14.3, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRLabel30", K::Label, "Localitatea", 163.0, 97.9, 16.9, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText21", K::Column, "lloc", 2.1, 104.2, 48.9, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel41", K::Label, "Sector", 55.0, 104.2, 10.3, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "lsec", K::Column, "lsector", 66.7, 104.2, 4.5, 4.5, 10, false, A::Center, kWrap},
    {G::Lichidator, "QRLabel42", K::Label, "Str.", 72.5, 104.2, 5.8, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText26", K::Column, "lstr", 79.4, 104.2, 27.5, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel43", K::Label, "Nr.", 106.6, 104.2, 4.8, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText30", K::Column, "lnr", 111.9, 104.2, 9.0, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel44", K::Label, "Bl.", 121.2, 104.2, 4.5, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText29", K::Column, "lbloc", 126.5, 104.2, 14.0, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel45", K::Label, "Sc.", 141.3, 104.2, 5.6, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText28", K::Column, "lscara", 147.9, 104.2, 14.0, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel51", K::Label, "Ap.", 163.0, 104.2, 5.6, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText27", K::Column, "lap", 169.6, 104.2, 14.0, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel52", K::Label, "Tel.", 2.1, 110.6, 5.8, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText31", K::Column, "ltelefon", 9.3, 110.6, 36.2, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel53", K::Label, "e-mail", 46.6, 110.6, 9.5, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText32", K::Column, "lemail", 57.9, 110.6, 65.9, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel54", K::Label, "C.N.P./C.U.I.", 125.7, 110.6, 20.4, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText33", K::Column, "lcui", 147.1, 110.6, 36.2, 4.5, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRLabel55", K::Label, "Data intrarii in procedura de lichidare: ", 2.1, 116.9, 58.2, 4.5, 10, false, A::Left, kAuto},
    {G::Lichidator, "QRDBText34", K::Column, "lzi", 60.9, 116.9, 4.2, 4.5, 10, false, A::Right, kMask2 | kWrap},
    {G::Lichidator, "QRLabel57", K::Label, "/", 65.6, 116.9, 1.6, 5.0, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRDBText35", K::Column, "lln", 67.2, 116.9, 4.5, 4.5, 10, false, A::Center, kMask2 | kWrap},
    {G::Lichidator, "QRLabel58", K::Label, "/", 72.2, 116.9, 1.6, 5.0, 10, false, A::Left, kWrap},
    {G::Lichidator, "QRDBText36", K::Column, "lan", 74.1, 116.9, 8.7, 4.5, 10, false, A::Left, kMask4 | kWrap},
    {G::Lichidator, "QRLabel56", K::Label, "(zz/ll/aaaa.)", 84.7, 116.9, 18.3, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRLabel46", K::Label, "Numele", 2.1, 257.4, 11.9, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRDBText22", K::Column, "numerep", 16.4, 257.4, 13.5, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRLabel47", K::Label, "Prenumele", 65.6, 257.4, 16.7, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRDBText23", K::Column, "prenumerep", 84.1, 257.4, 18.3, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRLabel48", K::Label, "Data .................", 154.5, 257.4, 26.5, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRLabel49", K::Label, "Functia / Calitatea", 2.1, 264.1, 28.3, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRDBText24", K::Column, "funcrep", 31.8, 264.1, 11.4, 4.5, 10, false, A::Left, kAuto},
    {G::Signature, "QRLabel50", K::Label, "Semnatura si stampila ", 116.4, 272.5, 35.7, 4.5, 10, false, A::Left, kAuto},
    // Section A: row boundaries, then the cell dividers of each row.
    {G::SectionA, "", K::HLine, "", 0.0, 52.9, 184.4, 0.0, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::HLine, "", 0.0, 63.0, 184.4, 0.0, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::HLine, "", 0.0, 69.6, 184.4, 0.0, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::HLine, "", 0.0, 75.9, 184.4, 0.0, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::HLine, "", 0.0, 82.3, 184.4, 0.0, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 55.0, 46.6, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 33.6, 52.9, 0.0, 9.8, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 13.2, 63.0, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 66.1, 63.0, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 85.2, 63.0, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 159.5, 63.0, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 174.1, 63.0, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 14.8, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 95.2, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 103.7, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 118.5, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 126.7, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 139.7, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 148.2, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 163.0, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 171.4, 69.3, 0.0, 6.4, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 20.1, 75.7, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 54.0, 75.7, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 64.6, 75.7, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 97.4, 75.7, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 111.1, 75.7, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 15.6, 82.3, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 89.7, 82.3, 0.0, 6.3, 0, false, A::Left, kPen1},
    {G::SectionA, "", K::VLine, "", 108.7, 82.3, 0.0, 6.3, 0, false, A::Left, kPen1},
    // Section B: heading, box, column headings.
    {G::SectionB, "QRLabel24", K::Label, "B. Date privind comisionul datorat:", 2.1, 127.3, 52.7, 5.3, 10, false, A::Left, kAuto},
    {G::SectionB, "QRImage33", K::Box, "", 0.3, 133.3, 184.2, 82.8, 10, false, A::Left, kPen2},
    {G::SectionB, "QRLabel25", K::Label, "Explicatii", 6.3, 142.6, 14.3, 4.5, 10, false, A::Left, kAuto},
    {G::SectionB, "QRLabel26", K::Label, "Obligatii datorate si neachitate", 28.8, 134.9, 31.0, 8.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel32", K::Label, "In sold la data de 31.12.2005*", 28.8, 144.7, 31.0, 8.7, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel28", K::Label, "TOTAL DIN CARE,", 76.2, 135.2, 80.7, 4.5, 10, false, A::Center, kWrap},
    {G::SectionB, "QRLabel31", K::Label, "DIN ANUL:", 76.2, 139.4, 80.7, 4.5, 10, false, A::Center, kWrap},
    {G::SectionB, "QRLabel66", K::Label, "2000", 62.2, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel67", K::Label, "2001", 78.3, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel68", K::Label, "2002", 94.7, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel69", K::Label, "2003", 111.1, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel70", K::Label, "2004", 127.5, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel71", K::Label, "2005", 143.9, 146.1, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel35", K::Label, "Obligatii", 158.8, 135.5, 24.6, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel33", K::Label, "neachitate la 31", 158.8, 142.1, 24.6, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel34", K::Label, "ianuarie 2006**", 158.8, 148.2, 24.6, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel36", K::Label, "1", 2.1, 154.5, 24.6, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel61", K::Label, "2=(3+4+5+6+7+8)", 29.6, 154.5, 30.2, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel72", K::Label, "3", 62.2, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel73", K::Label, "4", 78.3, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel74", K::Label, "5", 94.7, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel75", K::Label, "6", 111.1, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel76", K::Label, "7", 127.5, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel77", K::Label, "8", 143.9, 154.5, 12.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel78", K::Label, "9", 160.9, 154.5, 21.7, 4.5, 10, false, A::Center, kWrap | kTransparent},
    // Section B: row names.
    {G::SectionB, "QRLabel37", K::Label, "TOTAL (a+b+c)", 1.3, 160.3, 23.8, 4.5, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionB, "QRLabel38", K::Label, "din care:", 1.6, 164.6, 13.5, 4.5, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionB, "QRLabel60", K::Label, "Comision (a.1. + a.2.)", 6.3, 170.1, 19.6, 9.5, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel39", K::Label, "a", 2.1, 181.0, 2.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionB, "QRLabel62", K::Label, "a.1. - 0.25%", 6.9, 180.7, 19.1, 4.5, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionB, "QRLabel63", K::Label, "a.2. - 0.75%", 6.9, 186.3, 19.1, 4.5, 10, false, A::Left, kAuto | kTransparent},
    {G::SectionB, "QRLabel40", K::Label, "b", 2.1, 196.8, 2.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionB, "QRLabel64", K::Label, "Dobanzi / majorari de intarziere", 6.3, 191.8, 19.3, 13.0, 10, false, A::Center, kWrap | kTransparent},
    {G::SectionB, "QRLabel59", K::Label, "c", 2.1, 208.5, 2.1, 4.5, 10, false, A::Left, kAuto},
    {G::SectionB, "QRLabel65", K::Label, "Penalitati de intarziere", 6.3, 206.4, 19.3, 8.7, 10, false, A::Center, kWrap | kTransparent},
    // Section B: values. Column 2 sums the years of its row; column 9 (arrears) is apart.
    // row total
    {G::SectionB, "QRExpr1", K::Sum, "c252000+c252001+c252002+c252003+c252004+c252005+c752000+c752001+c752002+c752003+c752004+c752005+d2000+d2001+d2002+d2003+d2004+d2005+p2000+p2001+p2002+p2003+p2004+p2005", 29.6, 160.9, 29.6, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr2", K::Sum, "c252000+c752000+d2000+p2000", 61.4, 160.9, 14.3, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr3", K::Sum, "c252001+c752001+d2001+p2001", 77.5, 160.9, 14.8, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr4", K::Sum, "c252002+c752002+d2002+p2002", 93.9, 160.9, 14.3, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr5", K::Sum, "c252003+c752003+d2003+p2003", 110.1, 160.9, 14.8, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr6", K::Sum, "c252004+c752004+d2004+p2004", 126.7, 160.9, 14.3, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr7", K::Sum, "c252005+c752005+d2005+p2005", 142.9, 160.9, 14.8, 7.4, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr8", K::Sum, "c252006+c752006+d2006+p2006", 159.3, 160.9, 23.5, 7.4, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // row commission
    {G::SectionB, "QRExpr9", K::Sum, "c252000+c252001+c252002+c252003+c252004+c252005+c752000+c752001+c752002+c752003+c752004+c752005", 29.6, 172.8, 29.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr14", K::Sum, "c252000+c752000", 61.4, 172.8, 14.3, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr15", K::Sum, "c252001+c752001", 77.5, 172.8, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr17", K::Sum, "c252002+c752002", 93.9, 172.8, 14.3, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr16", K::Sum, "c252003+c752003", 110.1, 172.8, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr19", K::Sum, "c252004+c752004", 126.7, 172.8, 14.3, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr18", K::Sum, "c252005+c752005", 142.9, 172.8, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRExpr21", K::Sum, "c252006+c752006", 159.3, 172.8, 23.5, 4.5, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // row a.1
    {G::SectionB, "QRExpr10", K::Sum, "c252000+c252001+c252002+c252003+c252004+c252005", 29.6, 180.7, 29.6, 4.5, 10, false, A::Right, kWrap | kTransparent},
    {G::SectionB, "QRDBText16", K::Column, "c252000", 61.4, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText37", K::Column, "c252001", 77.8, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText40", K::Column, "c252002", 93.9, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText39", K::Column, "c252003", 110.3, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText44", K::Column, "c252004", 127.0, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText43", K::Column, "c252005", 143.4, 180.7, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText46", K::Column, "c252006", 159.0, 180.7, 23.8, 4.5, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // row a.2
    {G::SectionB, "QRExpr11", K::Sum, "c752000+c752001+c752002+c752003+c752004+c752005", 29.6, 186.3, 29.6, 4.5, 10, false, A::Right, kWrap | kTransparent},
    {G::SectionB, "QRDBText17", K::Column, "c752000", 61.4, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText18", K::Column, "c752001", 77.8, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText41", K::Column, "c752002", 93.9, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText38", K::Column, "c752003", 110.3, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText45", K::Column, "c752004", 127.0, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText42", K::Column, "c752005", 143.4, 186.3, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText47", K::Column, "c752006", 159.0, 186.3, 23.8, 4.5, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // row b
    {G::SectionB, "QRExpr12", K::Sum, "d2000+d2001+d2002+d2003+d2004+d2005", 29.6, 195.8, 29.6, 4.5, 10, false, A::Right, kWrap | kTransparent},
    {G::SectionB, "QRDBText48", K::Column, "d2000", 61.4, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText49", K::Column, "d2001", 77.8, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText50", K::Column, "d2002", 93.9, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText51", K::Column, "d2003", 110.3, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText52", K::Column, "d2004", 127.0, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText53", K::Column, "d2005", 143.4, 195.5, 14.6, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText54", K::Column, "d2006", 159.0, 195.5, 23.8, 4.5, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // row c
    {G::SectionB, "QRExpr13", K::Sum, "p2000+p2001+p2002+p2003+p2004+p2005", 29.6, 208.2, 29.6, 4.5, 10, false, A::Right, kWrap | kTransparent},
    {G::SectionB, "QRDBText55", K::Column, "p2000", 61.1, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText56", K::Column, "p2001", 77.3, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText57", K::Column, "p2002", 93.7, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText58", K::Column, "p2003", 110.1, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText59", K::Column, "p2004", 126.5, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText60", K::Column, "p2005", 142.9, 208.2, 14.8, 4.5, 10, false, A::Right, kWrap},
    {G::SectionB, "QRDBText61", K::Column, "p2006", 159.0, 208.2, 23.8, 4.5, 10, false, A::Right, kWrap | kTransparent | kArrears},
    // Section B: the lines of the table.
    {G::SectionB, "", K::VLine, "", 28.3, 133.9, 0.0, 82.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 60.3, 133.9, 0.0, 82.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 158.2, 133.9, 0.0, 82.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 76.5, 144.5, 0.0, 71.7, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 92.9, 144.5, 0.0, 71.7, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 109.3, 144.5, 0.0, 71.7, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 125.4, 144.5, 0.0, 71.7, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 141.8, 144.5, 0.0, 71.7, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::VLine, "", 5.0, 169.3, 0.0, 46.9, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 28.6, 144.5, 129.9, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 0.3, 154.0, 184.1, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 0.5, 159.8, 183.9, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 0.3, 169.6, 183.9, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 5.0, 180.2, 179.4, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 5.0, 185.7, 179.4, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 0.3, 191.3, 184.1, 0.0, 10, false, A::Left, kPen1},
    {G::SectionB, "", K::HLine, "", 0.3, 205.6, 184.1, 0.0, 10, false, A::Left, kPen1},
    {G::Notes, "QRMemo1", K::Memo, "", 0.5, 218.5, 182.6, 37.6, 8, false, A::Left, kWrap},
};
// clang-format on

const QString kNotes =
    QStringList{
        QStringLiteral("*se completeaza cu suma restanta/de recuperat aflata in sold la data de 31.12.2005, "
                       "inclusiv accesoriile (dobanzi/majorari de intarziere si penalitati de intarziere), "
                       "calculate pe propria raspundere, pana la data de 31 decembrie 2005. "),
        QStringLiteral(
            "** se completeaza cu suma restanta/de recuperat aflata in sold la data de 31 ianuarie "
            "2006, inclusiv accesoriile (dobanzi/majorari de intarziere si penalitati de intarziere), "
            "calculate pe propria raspundere, pana la data de 31 ianuarie 2006. Nu include comisionul "
            "datorat aferent lunii ianuarie 2006."),
        QStringLiteral(
            "          Prezenta declaratie constituie titlu de creanta si instiintare de plata de la "
            "data depunerii/transmiterii la inspectoratul teritorial de munca, in conditiile legii."),
        QStringLiteral("          Prezenta declaratie devine titlu executoriu in conditiile legii."),
        QStringLiteral(
            "          Sub sanctiunile aplicate falsului in declaratii declar ca am examinat aceasta "
            "declaratie si in conformitate cu informatiile furnizate, o declar corecta si completa."),
    }
        .join(QLatin1Char('\n'));

// The auto-width values and the x where the next element of their line begins (less 1 mm).
struct GrowthLimit {
    // Compared with Element::name, which toElement has already filled by the time of the
    // comparison.
    const char* name;
    // An absolute x in mm. toElement turns it into maxWidth by subtracting the row's x; e.g.
    // QRDBText19 at x 33.9 gives 100.6 - 33.9 = 66.7 mm.
    double right;
};
// Scanned linearly for each element. A name absent here gets no maxWidth.
const GrowthLimit kGrowthLimits[] = {
    {"QRDBText19", 100.6},  // liquidator's name, before "Judet"
    {"QRDBText20", 162.0},  // liquidator's county, before "Localitatea"
    {"QRDBText22", 64.6},   // representative's surname, before "Prenumele"
    {"QRDBText23", 153.5},  // first name, before "Data"
    {"QRDBText24", 184.4},  // function, to the band's edge
};

// lineNo matters only for rows with an empty name. Callers pass 0 for named rows and a running
// count for lines, so unnamed rows become linie1, linie2, ... in table order.
report::Element toElement(const Row& r, int lineNo) {
    report::Element e;
    e.kind = r.kind;
    // Row names are ASCII, so Latin-1 decoding keeps them unchanged.
    e.name = QString::fromLatin1(r.name);
    if (e.name.isEmpty()) e.name = QStringLiteral("linie%1").arg(lineNo);
    e.rect = {r.x, r.y, r.w, r.h};
    // Captions may hold non-ASCII text, hence the UTF-8 decoding here, unlike the name.
    const QString content = QString::fromUtf8(r.content);
    switch (r.kind) {
        case K::Label:
            e.caption = content;
            break;
        case K::Memo:
            // The memo row's own content is empty; it prints kNotes, whose five paragraphs are
            // joined with newlines.
            e.caption = kNotes;
            break;
        case K::Column:
            // A dot separates the record set from the column, e.g. "qryJudete.denumire" gives
            // dataSet qryJudete and column denumire. Without a dot, as in "cui", only the column
            // is set and dataSet keeps its default. The split is at the first dot.
            if (const qsizetype dot = content.indexOf(QLatin1Char('.')); dot >= 0) {
                e.dataSet = content.left(dot);
                e.column = content.mid(dot + 1);
            } else {
                e.column = content;
            }
            break;
        case K::Sum:
            // Stored as text; toElement does not parse or check the expression.
            e.expression = content;
            break;
        // Boxes and lines have only a rectangle, a pen and flags.
        default:
            break;
    }
    // Boxes and Section A lines have 0 points and so get 10, the same size as most labels.
    e.font.pointSize = r.points > 0 ? r.points : 10;
    e.font.bold = r.bold;
    e.align = r.align;
    // Each flag becomes a bool through the nonzero result of the AND.
    e.autoSize = r.flags & kAuto;
    e.wrap = r.flags & kWrap;
    e.clip = r.flags & kClip;
    e.transparent = r.flags & kTransparent;
    // Tested in this order, so kMask4 overrides kMask2. With neither bit set, the mask keeps its
    // default.
    if (r.flags & kMask2) e.mask = QStringLiteral("00");
    if (r.flags & kMask4) e.mask = QStringLiteral("0000");
    // Any element without kPen2, lines included, is drawn with width 1.
    e.penWidth = (r.flags & kPen2) ? 2 : 1;
    // An amount too wide for its cell would lose digits to wrapping: it prints smaller instead,
    // on one line and inside its cell. At 3 points the widest figure there is (a sum of four
    // 64-bit amounts, 20 digits and a sign) fits the narrowest cell, 14.3 mm.
    if (r.group == G::SectionB && (r.kind == K::Sum || r.kind == K::Column)) e.minPointSize = 3;
    // A fixed heading that would lose a word to the height of its rectangle ("neachitate la 31")
    // prints a little smaller; the name elements keep their two lines, as designed.
    if (r.kind == K::Label && (r.flags & kWrap) && e.name != QLatin1String("densus") &&
        e.name != QLatin1String("den"))
        e.minPointSize = r.points - 1.5;
    // A value that grows with its text stops before the next element of its line.
    for (const GrowthLimit& g : kGrowthLimits)
        if (e.name == QLatin1String(g.name)) e.maxWidth = g.right - r.x;
    return e;
}

// Both layouts use this page: A4 portrait in millimetres, 10 mm top and bottom, 12.7 mm left and
// right. A single white title band, 184.7 by 278.1 mm, holds every element, and the rows'
// coordinates are measured from its corner.
report::Report emptyReport(const QString& name) {
    report::Report r;
    r.name = name;
    r.page.paperMm = QSizeF(210.0, 297.0);
    r.page.topMargin = 10.0;
    r.page.bottomMargin = 10.0;
    r.page.leftMargin = 12.7;
    r.page.rightMargin = 12.7;
    r.titleBand.widthMm = 184.7;
    r.titleBand.heightMm = 278.1;
    r.titleBand.white = true;
    return r;
}

}  // namespace

// Searches kRLun by name, and the first match wins. Generated line names such as linie1 are not in
// the table, so they, like any unknown name, get Header. Elements dropped from rLunff still report
// their Lichidator group.
Group groupOf(const QString& elementName) {
    for (const Row& r : kRLun)
        if (elementName == QLatin1String(r.name)) return r.group;
    return Group::Header;
}

// Copies the whole table in order, with nothing dropped or moved. Named rows pass 0; each unnamed
// row takes the next number, so the first Section A line becomes linie1.
report::Report layoutRLun() {
    report::Report r = emptyReport(QStringLiteral("rLun"));
    int lineNo = 0;
    for (const Row& row : kRLun)
        r.titleBand.elements.push_back(toElement(row, row.name[0] ? 0 : ++lineNo));
    return r;
}

// Builds the same table with the liquidator's rows left out. Title, Section A and Faliment move
// down, and Section B and the notes move up into the freed space; the Header stays where rLun puts
// it.
report::Report layoutRLunff() {
    report::Report r = emptyReport(QStringLiteral("rLunff"));
    int lineNo = 0;
    for (const Row& row : kRLun) {
        // The count advances before the Lichidator rows are skipped, so a line keeps the same
        // linieN in both layouts whatever is dropped.
        const int no = row.name[0] ? 0 : ++lineNo;
        if (row.group == G::Lichidator) continue;
        report::Element e = toElement(row, no);
        switch (row.group) {
            case G::Title:
            case G::SectionA:
                // Title and Section A move 2.9 mm down, e.g. the title from 27.8 to 30.7 and
                // Section A's box from 46.3 to 49.2, ending at 49.2 + 43.1 = 92.3.
                e.rect.y += 2.9;
                break;
            case G::Faliment:
                // Both Faliment rows, at 91.5 in rLun, get the absolute y 97.4, which places them
                // below the moved Section A box.
                e.rect.y = 97.4;
                break;
            case G::SectionB:
                // Section B moves 8.5 mm up into the liquidator's space, e.g. its heading from
                // 127.3 to 118.8 and the first value row from 160.9 to 152.4.
                e.rect.y -= 8.5;
                break;
            case G::Notes:
                // The notes memo gets a fixed rectangle, 184.4 mm wide at x 0 and y 208.8, and
                // keeps the 37.6 mm height it has in the table.
                e.rect = {0.0, 208.8, 184.4, e.rect.h};
                break;
            default:
                break;
        }
        // The Faliment value label prints "Nu" here, where rLun prints the table's caption.
        if (e.name == QLatin1String("fal")) e.caption = QStringLiteral("Nu");
        // Applied after the Section B shift, and it overrides it: this box gets 124.9, where the
        // shift alone would give 133.3 - 8.5 = 124.8.
        if (e.name == QLatin1String("QRImage33")) e.rect.y = 124.9;
        // Only the width changes, from 70.9 to 71.2 mm; the x stays 112.2, so the right edge moves
        // to 183.4.
        if (e.name == QLatin1String("QRDBText12")) e.rect.w = 71.2;
        // Arrears values move 0.3 mm right and lose the transparency their kTransparent bit gave
        // them, e.g. QRExpr8 from x 159.3 to 159.6.
        if (row.flags & kArrears) {
            e.rect.x += 0.3;
            e.transparent = false;
        }
        // Elements keep the table's order, the same relative order as in rLun minus the dropped
        // rows.
        r.titleBand.elements.push_back(e);
    }
    return r;
}

}  // namespace itmprint
