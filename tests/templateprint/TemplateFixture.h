// A database of organisations and counties (the declaration's schema as sample data), a data
// module over it built from read-only queries, and helpers that read, lay out and print
// templates given as text.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "DeclarationDb.h"
#include "framework/report/DisplayList.h"
#include "templateprint/TDataModule.h"
#include "templateprint/Template.h"
#include "templateprint/TemplateLayout.h"

namespace testsupport {

class TemplateFixture : public ::testing::Test {
  protected:
    DeclarationDb db;
    std::unique_ptr<templateprint::TDataModule> module;
    templateprint::TFormulaEngine engine;

    // An organisation whose only amounts are c252000 = amount and p2006 = arrears.
    void addFirma(const std::string& cui, int prefix, const std::string& denumire, int sufix,
                  const std::string& codjudet, double amount, double arrears = 0) {
        db.exec("insert into firme (cui, prefix, denumire, sufix, codjudet, c252000, p2006) values ('" + cui +
                "', " + std::to_string(prefix) + ", '" + denumire + "', " + std::to_string(sufix) + ", '" +
                codjudet + "', " + std::to_string(amount) + ", " + std::to_string(arrears) + ")");
    }
    // n organisations with codes 1000.. and amounts 1, 2, ... n.
    void addFirme(int n) {
        std::string sql = "insert into firme (cui, prefix, denumire, sufix, codjudet, c252000) values ";
        for (int i = 1; i <= n; ++i) {
            if (i > 1) sql += ", ";
            sql += "('" + std::to_string(1000 + i) + "', 0, 'FIRMA " + std::to_string(i) + "', 0, '12', " +
                   std::to_string(i) + ")";
        }
        db.exec(sql);
    }

    // The module the templates print through: qryFirme (every column of firme, and total: the
    // one amount these tests set, as an expression) ordered by cui, and qryJudete ordered by
    // codjudet. A fixture for another module builds that one instead.
    virtual std::unique_ptr<templateprint::TDataModule> makeDataModule() {
        auto m = std::make_unique<templateprint::TDataModule>(std::make_unique<db::Connection>(db.path));
        m->addReadOnlyQuery("qryFirme",
                            "select f.*, coalesce(f.c252000, 0) as total from firme f order by f.cui");
        m->addReadOnlyQuery("qryJudete", "select codjudet, denumire from judete order by codjudet");
        return m;
    }
    templateprint::TDataModule& dataModule() {
        if (!module) module = makeDataModule();
        return *module;
    }
    std::vector<templateprint::DataSetRef> dataSets() {
        std::vector<templateprint::DataSetRef> list;
        templateprint::TDataModule& m = dataModule();
        for (int i = 0; i < m.componentCount(); ++i)
            if (auto* q = m.readOnlyQuery(i)) list.push_back({QString::fromStdString(m.componentName(i)), q});
        return list;
    }

    templateprint::Template prepare(const std::string& xml) {
        sets_ = dataSets();
        return templateprint::prepareTemplate(QByteArray::fromStdString(xml), QStringLiteral("sablon.xml"),
                                              sets_, engine);
    }
    // Reads and walks a template; the pages drawn are in `pages`.
    templateprint::LayoutResult layout(const std::string& xml, std::vector<report::Page>& pages) {
        const templateprint::Template t = prepare(xml);
        return templateprint::layoutTemplate(t, sets_, engine, pages);
    }

    std::string writeFile(const std::string& name, const std::string& content) const {
        const std::string path = db.dir.file(name);
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path;
        f.write(content.data(), qint64(content.size()));
        return path;
    }

    // The texts drawn on a page, in drawing order.
    static std::vector<std::string> texts(const report::Page& page) {
        std::vector<std::string> out;
        for (const report::Item& i : page.items)
            if (const auto* t = std::get_if<report::TextItem>(&i)) out.push_back(t->text.toStdString());
        return out;
    }
    // The text items of one element, in drawing order.
    static std::vector<const report::TextItem*> items(const report::Page& page, const QString& name) {
        std::vector<const report::TextItem*> out;
        for (const report::Item& i : page.items)
            if (const auto* t = std::get_if<report::TextItem>(&i); t && t->name == name) out.push_back(t);
        return out;
    }

  private:
    std::vector<templateprint::DataSetRef> sets_;
};

// A one-document template around the given sections.
inline std::string document(const std::string& sections, const std::string& docAttributes = "") {
    return "<sablon numeDocument=\"Proba\"><doc implicit=\"true\" " + docAttributes + ">" + sections +
           "</doc></sablon>";
}

}  // namespace testsupport
