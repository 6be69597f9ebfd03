#include "kept_triggers.h"

#include "values/quote.h"

namespace engine {

std::string changedColumns(const std::vector<std::string>& columns) {
    std::string s;
    for (const auto& c : columns) {
        const std::string q = quoteId(c);
        s += std::string(s.empty() ? "" : " OR ") + "OLD." + q + " IS DISTINCT FROM NEW." + q;
    }
    return s;
}

std::string triggersSql(const storage::Connection& db, const std::vector<StorageTrigger>& triggers) {
    const bool pg = db.target() == tsql::Target::PostgreSQL;
    std::string sql;
    for (const StorageTrigger& t : triggers) {
        if (pg) {
            // a row trigger calls a function holding the statements
            sql += "DROP TRIGGER IF EXISTS " + t.name + " ON " + t.table + ";\n";
            sql += "CREATE OR REPLACE FUNCTION " + t.name + "() RETURNS trigger LANGUAGE plpgsql AS $kdm$ BEGIN\n" +
                   t.body + "RETURN NULL; END $kdm$;\n";
            sql += "CREATE TRIGGER " + t.name + " AFTER " + t.event + " ON " + t.table + " FOR EACH ROW" +
                   (t.when.empty() ? "" : " WHEN (" + t.when + ")") + " EXECUTE FUNCTION " + t.name + "();\n";
        } else {
            sql += "DROP TRIGGER IF EXISTS " + t.name + ";\n";
            sql += "CREATE TRIGGER " + t.name + " AFTER " + t.event + " ON " + t.table +
                   (t.when.empty() ? "" : " WHEN " + t.when) + " BEGIN\n" + t.body + "END;\n";
        }
    }
    return sql;
}

}  // namespace engine
