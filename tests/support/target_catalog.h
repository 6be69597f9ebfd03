#pragma once
// A catalogue that answers as another one does but names another target, so
// one schema compiles for the embedded file and for a PostgreSQL server.
#include "tsql/compiler.h"

namespace kdmtest {

class TargetCatalog : public engine::tsql::Catalog {
public:
    TargetCatalog(const engine::tsql::Catalog& base, engine::tsql::Target target) : base_(base), target_(target) {}
    engine::tsql::Target target() const override { return target_; }
    const engine::tsql::CatalogTable* findTable(std::string_view name) const override { return base_.findTable(name); }
    const engine::tsql::ProcSignature* findProcedure(std::string_view name) const override {
        return base_.findProcedure(name);
    }
    std::optional<engine::SqlType> findFunction(std::string_view name) const override {
        return base_.findFunction(name);
    }

private:
    const engine::tsql::Catalog& base_;
    engine::tsql::Target target_;
};

}  // namespace kdmtest
