#include "store/Tdm.h"

#include "store/Columns.h"
#include "store/Prefixes.h"
#include "store/RecordPreparation.h"

namespace store {

Tdm::Tdm(const std::string& databasePath)
    : con(databasePath),
      uFirmez{insertFirmeSql(), modifyFirmeSql(), deleteFirmeSql()},
      qryFirme(con, kSelectFirme),
      sFirme(&qryFirme),
      qryJudete(con, kSelectJudete),
      sJudete(&qryJudete),
      qryJudL(con, kSelectJudete),
      sJudL(&qryJudL) {
    qryFirme.setUpdateSql(uFirmez.insertSql, uFirmez.modifySql, uFirmez.deleteSql);
    qryFirme.beforePost = [this](db::RecordSet& ds) { qryFirmeBeforePost(ds); };
    qryFirme.open();
    qryJudete.open();
    qryJudL.open();
}

void Tdm::qryFirmeBeforePost(db::RecordSet& ds) {
    prepareRecord(ds);
    if (onDenumireCompleta) onDenumireCompleta(denumireCompleta());
}

std::string Tdm::denumireCompleta() {
    // Integer columns read through asInteger; a non-numeric prefix would throw,
    // which the schema's INTEGER columns and the composer never produce.
    return store::denumireCompleta(qryFirme.fieldByName("prefix").asInteger(),
                                   qryFirme.fieldByName("denumire").asString(),
                                   qryFirme.fieldByName("sufix").asInteger());
}

}  // namespace store
