// The columns of table firme after id, in table order, and the statements that
// save and delete an organisation row, named by those columns.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace store {

inline constexpr int kFirmeColumns = 65;  // without id
extern const std::array<std::string_view, kFirmeColumns> firmeColumns;

// "select * from firme order by cui"
extern const char* const kSelectFirme;
// "select * from judete order by denumire"
extern const char* const kSelectJudete;

// The insert, modify and delete statements of qryFirme (uFirmez).
const std::string& insertFirmeSql();
const std::string& modifyFirmeSql();
const std::string& deleteFirmeSql();

}  // namespace store
