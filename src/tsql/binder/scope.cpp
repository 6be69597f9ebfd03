#include "scope.h"

#include "values/quote.h"

#include "tsql/lexer/lexer.h"

namespace engine::tsql {


std::string joinName(const NameParts& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + parts[i];
    return out;
}

std::string objectName(const NameParts& parts) {
    if (parts.size() == 1) return parts[0];
    if (parts.size() == 2 && (parts[0].empty() || sameName(parts[0], "dbo"))) return parts[1];
    if (parts.size() == 3 && (parts[1].empty() || sameName(parts[1], "dbo"))) return parts[2];
    throw SqlError(208, "Invalid object name '" + joinName(parts) + "'.");
}

std::string ResolvedColumn::sql() const {
    // a source without an alias is a table's own row (computed columns)
    if (source->sqlAlias.empty()) return quoteId(column->name);
    return quoteId(source->sqlAlias) + "." + quoteId(column->name);
}

Source& Scope::add(Source s) {
    for (const Source& o : sources_)
        if (sameName(o.exposed, s.exposed))
            throw SqlError(1013, "The objects \"" + o.exposed + "\" and \"" + s.exposed +
                                     "\" in the FROM clause have the same exposed names. "
                                     "Use correlation names to distinguish them.");
    sources_.push_back(std::move(s));
    return sources_.back();
}

const Source* Scope::matchQualifier(const NameParts& q) const {
    // alias.col or table.col; dbo.table.col names an unaliased table.
    std::string name;
    if (q.size() == 1) name = q[0];
    else if (q.size() == 2 && sameName(q[0], "dbo")) name = q[1];
    else return nullptr;
    for (const Source& s : sources_) {
        if (q.size() == 2 && s.aliased) continue;
        if (sameName(s.exposed, name)) return &s;
    }
    return nullptr;
}

const Source* Scope::findSource(const NameParts& qualifier) const {
    for (const Scope* sc = this; sc; sc = sc->outer_)
        if (const Source* s = sc->matchQualifier(qualifier)) return s;
    return nullptr;
}

ResolvedColumn Scope::resolve(const NameParts& qualifier, const std::string& name) const {
    std::string folded = foldName(name);
    if (!qualifier.empty()) {
        const Source* s = findSource(qualifier);
        if (!s)
            throw SqlError(4104, "The multi-part identifier \"" + joinName(qualifier) + "." + name +
                                     "\" could not be bound.");
        for (const CatalogColumn& c : s->columns)
            if (foldName(c.name) == folded) return ResolvedColumn{s, &c};
        throw SqlError(207, "Invalid column name '" + name + "'.");
    }
    for (const Scope* sc = this; sc; sc = sc->outer_) {
        ResolvedColumn found;
        for (const Source& s : sc->sources_) {
            for (const CatalogColumn& c : s.columns) {
                if (foldName(c.name) != folded) continue;
                if (found.source) throw SqlError(209, "Ambiguous column name '" + name + "'.");
                found = ResolvedColumn{&s, &c};
                break;
            }
        }
        if (found.source) return found;
    }
    throw SqlError(207, "Invalid column name '" + name + "'.");
}

const CatalogTable* BatchCatalog::findTable(std::string_view name) const {
    std::string key = foldName(name);
    if (key.rfind("dbo.", 0) == 0) key = key.substr(4);
    auto it = created_.find(key);
    if (it != created_.end()) return &it->second;
    if (dropped_.count(key)) return nullptr;
    return base_.findTable(name);
}

void BatchCatalog::created(const CatalogTable& t) {
    std::string key = foldName(t.name);
    dropped_.erase(key);
    created_[key] = t;
}

void BatchCatalog::dropped(const std::string& name) {
    std::string key = foldName(name);
    created_.erase(key);
    dropped_[key] = true;
}

}  // namespace engine::tsql
