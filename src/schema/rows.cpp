#include "rows.h"

#include <stdexcept>

namespace engine::schema {

RowWriter::RowWriter(Session& session, std::string table, std::vector<std::string> columns)
    : session_(session) {
    std::string cols, vals;
    for (size_t i = 0; i < columns.size(); ++i) {
        names_.push_back("@p" + std::to_string(i));
        cols += (i ? ", " : "") + columns[i];
        vals += (i ? ", " : "") + names_.back();
    }
    sql_ = "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
}

void RowWriter::add(const std::vector<Value>& values) {
    if (values.size() != names_.size())
        throw std::logic_error("RowWriter: " + std::to_string(values.size()) + " values for " +
                               std::to_string(names_.size()) + " columns in " + sql_);
    Params params;
    for (size_t i = 0; i < values.size(); ++i) params.emplace(names_[i], values[i]);
    session_.execute(sql_, params);
}

}  // namespace engine::schema
