// compile(): parse the batch, then bind and emit each statement in order,
// letting later statements see the tables that earlier ones create.
#include "compiler.h"

#include "tsql/emitter/emitter.h"
#include "tsql/parser/parser.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::tsql {

namespace {

Value literalValue(const ExecArgAst& a) {
    switch (a.kind) {
    case ExecArgAst::Kind::Null: return Value();
    case ExecArgAst::Kind::Word: return Value(a.text);
    case ExecArgAst::Kind::Literal:
        if (a.lit == Tok::String || a.lit == Tok::NString) return Value(a.text);
        if (a.lit == Tok::Integer) {
            size_t nz = a.text.find_first_not_of('0');
            std::string digits = nz == std::string::npos ? "0" : a.text.substr(nz);
            if (digits.size() <= 18) {
                int64_t v = std::stoll(digits);
                return Value(a.negative ? -v : v);
            }
        }
        if (a.lit == Tok::Decimal || a.lit == Tok::Integer) {
            // a decimal literal keeps its exact digits
            std::optional<Decimal> d = Decimal::parse(a.text);
            if (!d) Decimal::overflow();
            return Value(a.negative ? -*d : *d);
        }
        {
            double v = floatToken(a.text);
            return Value(a.negative ? -v : v);
        }
    default: return Value();
    }
}

std::string withoutDbo(const NameParts& parts) {
    return objectName(parts);
}

}  // namespace

std::vector<CompiledStatement> Emitter::exec(const ExecStmt& s) {
    std::string written = joinName(s.proc);
    const ProcSignature* sig = nullptr;
    try {
        sig = catalog_.findProcedure(withoutDbo(s.proc));
    } catch (const SqlError&) {
        sig = nullptr;
    }
    if (!sig) throw SqlError(2812, "Could not find stored procedure '" + written + "'.");
    std::string name = sig->name;
    if (name.size() > 4 && sameName(name.substr(0, 4), "dbo.")) name = name.substr(4);
    if (s.args.size() > sig->params.size())
        throw SqlError(8144, "Procedure or function " + name + " has too many arguments specified.");
    CompiledStatement c;
    c.kind = StmtKind::Exec;
    c.procName = name;
    for (const ExecArgAst& a : s.args) {
        ExecArg arg;
        if (a.kind == ExecArgAst::Kind::Param) {
            arg.kind = ExecArg::Kind::Param;
            arg.param = a.text;
            arg.output = a.output;
            c.paramNames.push_back(a.text);
        } else if (a.kind == ExecArgAst::Kind::Default) {
            arg.kind = ExecArg::Kind::Default;
        } else {
            arg.literal = literalValue(a);
        }
        c.args.push_back(std::move(arg));
    }
    return {std::move(c)};
}

// The deepest parentheses of a SQL text, outside quoted texts and names.
static int sqlNesting(std::string_view sql) {
    int depth = 0, deepest = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ')') {
            --depth;
        }
    }
    return deepest;
}

std::vector<CompiledStatement> Emitter::statement(const Stmt& s) {
    resetParams();
    std::vector<CompiledStatement> out;
    switch (s.type) {
    case StmtType::Select: out = selectStmt(static_cast<const SelectStmt&>(s)); break;
    case StmtType::Insert: out = insert(static_cast<const InsertStmt&>(s)); break;
    case StmtType::Update: out = update(static_cast<const UpdateStmt&>(s)); break;
    case StmtType::Delete: out = remove(static_cast<const DeleteStmt&>(s)); break;
    case StmtType::Exec: out = exec(static_cast<const ExecStmt&>(s)); break;
    case StmtType::CreateTable: out = createTable(static_cast<const CreateTableStmt&>(s)); break;
    case StmtType::AlterTable: out = alterTable(static_cast<const AlterTableStmt&>(s)); break;
    case StmtType::CreateIndex: out = createIndex(static_cast<const CreateIndexStmt&>(s)); break;
    case StmtType::CreateView: out = createView(static_cast<const CreateViewStmt&>(s)); break;
    case StmtType::Drop: out = drop(static_cast<const DropStmt&>(s)); break;
    case StmtType::BeginTran: out.emplace_back().kind = StmtKind::BeginTran; break;
    case StmtType::Commit: out.emplace_back().kind = StmtKind::Commit; break;
    case StmtType::Rollback: out.emplace_back().kind = StmtKind::Rollback; break;
    case StmtType::Nothing: out.emplace_back().kind = StmtKind::Nothing; break;
    case StmtType::Declare:
    case StmtType::SetVariable: throw SqlError(40517, "Keyword or statement option 'variables' is not supported here.");
    }
    for (CompiledStatement& c : out) {
        c.source = s.source;
        if (c.kind != StmtKind::Exec) c.paramNames = params();
        if (sqlNesting(c.sql) > kMaxSqlNesting) nestedTooDeeply();
    }
    return out;
}

CompiledBatch compile(std::string_view text, const Catalog& catalog) {
    return compile(text, catalog, ParamTypes{});
}

namespace {

const SqlType* variableType(const ParamTypes& vars, const std::string& name) {
    for (const auto& [n, t] : vars)
        if (sameName(n, name)) return &t;
    return nullptr;
}

SqlError undeclaredVariable(const std::string& name) {
    return SqlError(137, "Must declare the scalar variable \"" + name + "\".");
}

// The statements of a batch that handle its variables: DECLARE, SET and
// SELECT @v = ...; the types of the variables declared so far are what the
// emitter reads for them.
class BatchVariables {
public:
    BatchVariables(Emitter& emitter, ParamTypes& vars) : emitter_(emitter), vars_(vars) {}

    // Handles s when it is one of them.
    bool compile(const Stmt& s, std::vector<CompiledStatement>& out) {
        if (s.type == StmtType::Declare) {
            for (const auto& v : static_cast<const DeclareStmt&>(s).variables) {
                for (const std::string& d : declared_)
                    if (sameName(d, v.name))
                        throw SqlError(134, "The variable name '" + v.name + "' has already been declared. Variable "
                                            "names must be unique within a query batch or stored procedure.");
                CompiledStatement c = v.init ? scalar(*v.init, v.type) : CompiledStatement{};
                c.kind = StmtKind::Declare;
                c.assignTo = {v.name};
                c.assignTypes = {v.type};
                c.source = s.source;
                out.push_back(std::move(c));
                declared_.push_back(v.name);
                vars_.emplace_back(v.name, v.type);
            }
            return true;
        }
        if (s.type == StmtType::SetVariable) {
            const auto& set = static_cast<const SetVariableStmt&>(s);
            const SqlType* t = variableType(vars_, set.name);
            if (!t) throw undeclaredVariable(set.name);
            CompiledStatement c = scalar(*set.value, *t);
            c.kind = StmtKind::Assign;
            c.assignTo = {set.name};
            c.assignTypes = {*t};
            c.source = s.source;
            out.push_back(std::move(c));
            return true;
        }
        if (s.type != StmtType::Select) return false;
        const Select& sel = *static_cast<const SelectStmt&>(s).select;
        size_t assigns = 0, items = 0;
        for (const QuerySpec& q : sel.specs)
            for (const SelectItem& i : q.items) {
                ++items;
                if (!i.assign.empty()) ++assigns;
            }
        if (assigns == 0) return false;
        if (assigns != items || sel.specs.size() != 1)
            throw SqlError(141, "A SELECT statement that assigns a value to a variable must not be combined with "
                                "data-retrieval operations.");
        std::vector<CompiledStatement> q = emitter_.statement(s);
        CompiledStatement& c = q.at(0);
        c.kind = StmtKind::Assign;
        for (const SelectItem& i : sel.specs[0].items) {
            const SqlType* t = variableType(vars_, i.assign);
            if (!t) throw undeclaredVariable(i.assign);
            c.assignTo.push_back(i.assign);
            c.assignTypes.push_back(*t);
        }
        out.push_back(std::move(c));
        return true;
    }

private:
    CompiledStatement scalar(const Expr& e, const SqlType& to) {
        emitter_.resetParams();
        SelectOut sel = emitter_.scalar(e, &to);
        if (sqlNesting(sel.sql) > kMaxSqlNesting) nestedTooDeeply();
        CompiledStatement c;
        c.sql = std::move(sel.sql);
        c.columns = std::move(sel.columns);
        c.paramNames = emitter_.params();
        return c;
    }

    Emitter& emitter_;
    ParamTypes& vars_;
    std::vector<std::string> declared_;
};

}  // namespace

namespace {

CompiledBatch compileBatch(std::string_view text, const Catalog& catalog, const ParamTypes& params, bool stored) {
    Parser parser(text);
    std::vector<StmtP> stmts = parser.parseBatch();
    BatchCatalog batchCatalog(catalog);
    ParamTypes vars = params;  // grows with the batch's DECLAREs
    Emitter emitter(batchCatalog, &vars);
    if (stored) emitter.storedParams(params.size());
    BatchVariables variables(emitter, vars);
    CompiledBatch batch;
    for (const StmtP& s : stmts) {
        if (variables.compile(*s, batch.statements)) continue;
        for (CompiledStatement& c : emitter.statement(*s)) batch.statements.push_back(std::move(c));
    }
    return batch;
}

}  // namespace

CompiledBatch compile(std::string_view text, const Catalog& catalog, const ParamTypes& params) {
    return compileBatch(text, catalog, params, false);
}

CompiledBatch compileStored(std::string_view text, const Catalog& catalog, const ParamTypes& params) {
    return compileBatch(text, catalog, params, true);
}

const char* verbName(DmlVerb verb) {
    switch (verb) {
    case DmlVerb::Insert: return "INSERT";
    case DmlVerb::Update: return "UPDATE";
    case DmlVerb::Delete: return "DELETE";
    }
    return "INSERT";
}

ProcSignature parseProcParams(std::string_view name, std::string_view params) {
    Parser parser(params);
    ProcSignature sig;
    sig.name = std::string(name);
    for (ProcParamAst& p : parser.parseParamList()) {
        ProcSignature::Param out;
        out.name = p.name;
        out.type = p.type;
        out.output = p.output;
        out.hasDefault = p.hasDefault;
        if (p.hasDefault) out.defaultValue = literalValue(p.defaultValue);
        sig.params.push_back(std::move(out));
    }
    return sig;
}

SqlType parseType(std::string_view text) {
    Parser parser(text);
    return parser.parseTypeOnly();
}

}  // namespace engine::tsql
