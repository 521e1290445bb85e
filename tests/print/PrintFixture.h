// A declaration database with organisations inserted by the test, its data module and the two
// report objects over it.
#pragma once

#include <map>
#include <string>

#include "DeclarationDb.h"
#include "framework/db/Connection.h"
#include "framework/db/Query.h"
#include "print/Printout.h"
#include "store/Columns.h"

namespace testsupport {

// Column values of one organisation; every column not given is a blank text or 0.
using Firma = std::map<std::string, std::string>;

inline bool isAmount(std::string_view c) {
    return c.starts_with("c25") || c.starts_with("c75") || (c.size() == 5 && (c[0] == 'd' || c[0] == 'p'));
}
inline bool isInteger(std::string_view c) {
    return c == "prefix" || c == "sufix" || c == "sector" || c == "faliment" || c == "lsector" ||
           c == "lzi" || c == "lln" || c == "lan";
}

inline void insertFirma(const DeclarationDb& database, const Firma& values) {
    db::Connection con(database.path);
    std::string cols, params;
    for (std::string_view c : store::firmeColumns) {
        if (!cols.empty()) cols += ",", params += ",";
        cols += c;
        params += "?";
    }
    db::Query q(con, "insert into firme (" + cols + ") values (" + params + ")");
    int i = 1;
    for (std::string_view c : store::firmeColumns) {
        auto it = values.find(std::string(c));
        db::Value v;
        if (it != values.end()) {
            if (isAmount(c) || isInteger(c)) {
                if (auto n = db::parseInteger(it->second))
                    v = *n;
                else
                    v = it->second;
            } else {
                v = it->second;
            }
        } else {
            v = (isAmount(c) || isInteger(c)) ? db::Value(std::int64_t(0)) : db::Value(std::string(" "));
        }
        q.bind(i++, v);
    }
    q.step();
}

struct PrintFixture {
    DeclarationDb database;
    std::unique_ptr<store::Tdm> dm;
    std::unique_ptr<itmprint::Reports> reports;

    void open() {
        dm = std::make_unique<store::Tdm>(database.path);
        reports = std::make_unique<itmprint::Reports>(*dm);
    }
    // The page of the organisation with that code, as the main window would print it.
    report::Page pageOf(const std::string& cod) {
        if (!dm) open();
        dm->qryFirme.setFilter("cui='" + cod + "'");
        dm->qryFirme.setFiltered(true);
        report::Page page = itmprint::declarationPage(dm->qryFirme, *reports);
        dm->qryFirme.setFiltered(false);
        return page;
    }
};

// The band's corner on the page: positions in the layout tables are measured from it.
constexpr double kBandX = 12.7, kBandY = 10.0;

}  // namespace testsupport
