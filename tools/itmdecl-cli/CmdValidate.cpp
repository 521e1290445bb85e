// itmdecl-cli validate [--db PATH]: the database file's integrity, then every organisation
// against the rules the registration applies (the registration's own code, store/Registration),
// its fiscal code and its amounts, then the codes held by more than one organisation. One line
// a finding on standard output: code, name, what is wrong in the program's own words.
#include <algorithm>
#include <ostream>
#include <unordered_map>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Connection.h"
#include "framework/db/Field.h"
#include "framework/db/Query.h"
#include "framework/db/RecordSet.h"
#include "store/Amounts.h"
#include "store/CodFiscal.h"
#include "store/DuplicateCodes.h"
#include "store/Prefixes.h"
#include "store/Registration.h"
#include "store/Tdm.h"

namespace cli {

namespace {

// A stored row as the registration sees it: its defaults are written beside the row, never
// into the database.
class StoredRow : public store::RegistrationRecord {
  public:
    explicit StoredRow(db::RecordSet& rs) : rs_(rs) {
        for (int n = 1; n <= rs.fieldCount(); ++n)
            fields_.emplace(rs.fieldByNumber(n).name(), &rs.fieldByNumber(n));
    }
    void next() { written_.clear(); }
    std::string text(std::string_view column) const override {
        const auto w = written_.find(std::string(column));
        return w != written_.end() ? w->second : field(column).asString();
    }
    std::int64_t integer(std::string_view column) const override {
        const auto w = written_.find(std::string(column));
        return w != written_.end() ? std::stoll(w->second) : field(column).asInteger();
    }
    void setText(std::string_view column, const std::string& value) override { written_[std::string(column)] = value; }
    void setInteger(std::string_view column, std::int64_t value) override {
        written_[std::string(column)] = std::to_string(value);
    }

  private:
    const db::Field& field(std::string_view column) const { return *fields_.at(std::string(column)); }
    db::RecordSet& rs_;
    std::unordered_map<std::string, db::Field*> fields_;
    std::unordered_map<std::string, std::string> written_;
};

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

int cmdValidate(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    if (!args.empty()) throw UsageError{"argument necunoscut: " + printable(args.front())};

    int findings = 0;
    auto finding = [&](const std::string& text) {
        out << printable(oneLine(text)) << "\n";
        ++findings;
    };
    // The file first: a damaged database is said before anything read from it.
    {
        const auto con = openDatabase<db::Connection>(dbPath, err, [](const std::string& path) {
            return std::make_unique<db::Connection>(path, db::Connection::OpenMode::ReadOnly);
        });
        if (!con) return kCannotOpenStatus;
        try {
            db::Query q(*con, "PRAGMA integrity_check(20)");
            while (q.step()) {
                const std::string line = db::valueToText(q.column(0));
                if (line != "ok") finding("Baza de date " + dbPath + " este deteriorata: " + line);
            }
        } catch (const db::DatabaseError& e) {
            err << "Baza de date " << printable(dbPath) << " nu poate fi verificata: " << printable(e.what()) << "\n";
            return kCannotOpenStatus;
        }
    }
    if (findings > 0) {
        out << findings << " probleme in fisierul bazei de date; firmele nu au fost verificate.\n";
        return 1;
    }

    const std::unique_ptr<store::Tdm> dm = openDatabase(dbPath, err);
    if (!dm) return kCannotOpenStatus;
    std::unordered_map<std::string, std::string> counties;
    for (int i = 1, n = dm->qryJudete.recordCount(); i <= n; ++i) {
        dm->qryJudete.setRecNo(i);
        counties[dm->qryJudete.fieldByName("codjudet").asString()] = dm->qryJudete.fieldByName("denumire").asString();
    }
    auto countyShown = [&](const std::string& code) {
        const auto c = counties.find(code);
        return c == counties.end() ? std::string() : c->second;
    };

    db::RecordSet& firme = dm->qryFirme;
    StoredRow row(firme);
    const int count = firme.recordCount();
    for (int i = 1; i <= count; ++i) {
        firme.setRecNo(i);
        row.next();
        const std::string code = row.text("cui");
        const std::string name =
            store::denumireCompleta(firme.fieldByName("prefix").asInteger(), row.text("denumire"),
                                    firme.fieldByName("sufix").asInteger());
        auto say = [&](const std::string& what) { finding(code + ", " + name + ": " + what); };
        try {
            if (!store::codFiscalValid(code)) say("Atentie, cod fiscal eronat !!!");
        } catch (const db::ConvertError& e) {
            say(std::string("cod fiscal eronat: ") + e.what());
        }
        // What the window would show and read: the county names, the group of the liquidator
        // enabled with the bankruptcy flag, the date edits showing the stored day, month and year.
        store::RegistrationInputs in{countyShown(row.text("codjudet")), countyShown(row.text("lcodjudet")),
                                     false, row.text("lzi"), row.text("lln"), row.text("lan")};
        try {
            in.liquidatorGroupEnabled = row.integer("faliment") != 0;
            if (const auto stop = store::checkRegistration(row, in)) say(stop->message);
        } catch (const db::ConvertError& e) {
            say(e.what());
        }
        try {
            store::checkAmounts(firme);
        } catch (const store::AmountError& e) {
            say(e.what());
        }
    }
    const auto duplicates = store::duplicateCodes(firme);
    if (!duplicates.empty()) {
        std::string text = store::duplicateCodesMessage(duplicates);
        text.pop_back();
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            finding(text.substr(start, end - start));
        }
    }
    if (findings == 0) {
        out << "Nicio problema: " << count << (count == 1 ? " firma verificata" : " firme verificate") << ".\n";
        return 0;
    }
    out << findings << (findings == 1 ? " problema gasita" : " probleme gasite") << " in " << count
        << (count == 1 ? " firma" : " firme") << ".\n";
    return 1;
}

}  // namespace cli
