#pragma once
// The T-SQL shell of the embedded server (the sqlcmd of kordalmen-db sql).
#include "server.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A value as the shell prints it: NULL, dates in ISO form, bits 1/0,
// numeric(p,s) with s decimals, float in its shortest form.
// Splits a script at lines that hold only "GO" (any case, blanks around).
std::vector<std::string> splitBatches(std::string_view script);

std::string formatValue(const Value& v, const SqlType& type);

// Runs one batch, or every batch of `in` (separated by lines "GO"). Each result set is printed
// tab-separated (a header line of column names, then the rows), then the
// "(N rows affected)" lines; an error goes to err as
// "Msg <n>, Level <severity>: <message>" on one line, and
// the next batch still runs. Returns 0 when every batch succeeded, 1 otherwise.
int runShell(Session& session, std::string_view batch, std::ostream& out, std::ostream& err);
int runShell(Session& session, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace engine
