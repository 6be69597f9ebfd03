#pragma once
// Name resolution: the FROM sources visible at a point of a statement, their
// columns with declared types, and the enclosing scopes of correlated
// subqueries. Errors 207, 208, 209 and 4104 as SQL Server words them.
#include "tsql/compiler.h"
#include "tsql/parser/ast.h"
#include "values/quote.h"

#include <map>
#include <string>
#include <vector>

namespace engine::tsql {

struct Source {
    std::string exposed;        // alias, or the table name when there is none
    bool aliased = false;
    std::string tableName;      // catalogue name ("" for a derived table)
    std::string sqlAlias;       // alias used in the emitted SQL ("t1", "t2", ...)
    std::vector<CatalogColumn> columns;
};

struct ResolvedColumn {
    const Source* source = nullptr;
    const CatalogColumn* column = nullptr;
    std::string sql() const;    // "t1"."Col"
};

class Scope {
public:
    explicit Scope(const Scope* outer = nullptr) : outer_(outer) {}
    // Adds a source; 1013 when its exposed name repeats in this FROM clause.
    Source& add(Source s);
    const std::vector<Source>& sources() const { return sources_; }
    const Scope* outer() const { return outer_; }

    // Resolves [qualifier.]name here, then in the enclosing scopes.
    ResolvedColumn resolve(const NameParts& qualifier, const std::string& name) const;
    // The source a qualifier names (for t.*), or nullptr.
    const Source* findSource(const NameParts& qualifier) const;

private:
    const Source* matchQualifier(const NameParts& qualifier) const;
    std::vector<Source> sources_;
    const Scope* outer_;
};

// Wraps the runtime's catalogue with the tables a batch creates or drops
// before they exist, so a batch may create a table and then use it.
class BatchCatalog : public Catalog {
public:
    explicit BatchCatalog(const Catalog& base) : base_(base) {}
    const CatalogTable* findTable(std::string_view name) const override;
    const ProcSignature* findProcedure(std::string_view name) const override { return base_.findProcedure(name); }
    std::optional<SqlType> findFunction(std::string_view name) const override { return base_.findFunction(name); }
    Target target() const override { return base_.target(); }
    void created(const CatalogTable& t);
    void dropped(const std::string& name);

private:
    const Catalog& base_;
    std::map<std::string, CatalogTable> created_;   // folded name -> table
    std::map<std::string, bool> dropped_;
};

// "dbo.X" / "[dbo].[X]" -> "X"; other schemas or servers give 208.
std::string objectName(const NameParts& parts);
std::string joinName(const NameParts& parts);   // "a.b.c" for messages

}  // namespace engine::tsql
