// The commands of itmdecl-cli. Each takes its arguments (after the command name)
// and the output streams, and returns the process exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

int cmdInitDb(const Args& args, std::ostream& out, std::ostream& err);
int cmdCheck(const Args& args, std::ostream& out, std::ostream& err);
int cmdFormula(const Args& args, std::ostream& out, std::ostream& err);
int cmdExport(const Args& args, std::ostream& out, std::ostream& err);
int cmdExportAll(const Args& args, std::ostream& out, std::ostream& err);
int cmdPrint(const Args& args, std::ostream& out, std::ostream& err);
int cmdPrintAll(const Args& args, std::ostream& out, std::ostream& err);
int cmdTemplate(const Args& args, std::ostream& out, std::ostream& err);
int cmdBackup(const Args& args, std::ostream& out, std::ostream& err);
int cmdRestore(const Args& args, std::ostream& out, std::ostream& err);
int cmdValidate(const Args& args, std::ostream& out, std::ostream& err);
int cmdValidateFile(const Args& args, std::ostream& out, std::ostream& err);
int cmdImport(const Args& args, std::ostream& out, std::ostream& err);
int cmdList(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace cli
