#pragma once
// Inserting rows with bound values: the statement text holds only @names,
// so it is compiled once per table and column list.
#include "engine/server.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace engine::schema {

class RowWriter {
public:
    // INSERT INTO table (columns...) VALUES (@p0, @p1, ...)
    RowWriter(Session& session, std::string table, std::vector<std::string> columns);
    void add(const std::vector<Value>& values);
    void add(std::initializer_list<Value> values) { add(std::vector<Value>(values)); }

private:
    Session& session_;
    std::string sql_;
    std::vector<std::string> names_;
};

}  // namespace engine::schema
