#pragma once
// Recursive-descent parser of the T-SQL subset. One file per statement kind
// (parse_select.cpp, parse_dml.cpp, parse_exec.cpp, parse_ddl.cpp) plus the
// expression grammar (parse_expr.cpp). Errors are SQL Server's: 102 for syntax,
// 40517 for constructs this server refuses.
#include "ast.h"

#include <string_view>
#include <vector>

namespace engine::tsql {

class Parser {
public:
    explicit Parser(std::string_view text);

    std::vector<StmtP> parseBatch();
    SqlType parseTypeOnly();                       // whole text is one type name
    std::vector<struct ProcParamAst> parseParamList();

    // Type name at the cursor; castContext: a missing length means 30, not 1.
    SqlType parseType(bool castContext, bool* sized = nullptr);

private:
    friend struct ParserAccess;
    // cursor
    const Token& peek(size_t k = 0) const;
    const Token& next();
    bool atEnd() const { return peek().kind == Tok::End; }
    bool acceptWord(std::string_view w);
    void expectWord(std::string_view w);
    bool acceptOp(std::string_view op);
    void expectOp(std::string_view op);
    [[noreturn]] void fail() const;               // near the current token
    [[noreturn]] void unsupported(std::string_view construct) const;
    bool isReserved(const Token& t) const;
    bool isIdentifier(const Token& t) const;       // word (not reserved) or quoted
    std::string identifier();                      // one name part
    NameParts multiPartName();
    std::string sourceFrom(size_t startOffset) const;

    // statements
    StmtP statement(bool first);
    StmtP selectStatement();
    StmtP insertStatement();
    StmtP updateStatement();
    StmtP deleteStatement();
    StmtP execStatement(bool bare);
    StmtP createStatement();
    StmtP dropStatement();
    StmtP alterStatement();
    StmtP transactionStatement();
    StmtP declareStatement();
    StmtP setVariableStatement();
    void targetHints();
    void dmlTail(std::vector<TableRef>& from, ExprP& where);
    void skipOptions();

    // select
    SelectP select();
    QuerySpec querySpec();
    std::vector<TableRef> fromList();
    TableRef tableRef();
    TableRef tablePrimary();
    void tableHints();
    std::vector<OrderItem> orderBy();

    // ddl
    ColumnDef columnDef();
    TableConstraint tableConstraint(std::string name);
    std::vector<std::string> nameList();

    // expressions
    ExprP expr();
    ExprP orExpr();
    ExprP andExpr();
    ExprP notExpr();
    ExprP predicate();
    ExprP additive();
    ExprP multiplicative();
    ExprP unary();
    ExprP primary();
    ExprP functionCall(NameParts name, size_t offset);
    ExprP caseExpr();
    bool startsSelect() const;   // '(' SELECT ...

    // Recursion depth of the descent: each nested expression, NOT, sign,
    // subquery or parenthesised join holds one level while it is parsed.
    struct Nest {
        explicit Nest(Parser& p);
        ~Nest() { --p.depth_; }
        Parser& p;
    };

    std::string_view src_;
    std::vector<Token> t_;
    size_t p_ = 0;
    int depth_ = 0;
};

// Levels of nesting a statement may have, and terms in one chain of + - or
// * / %; past either the statement is refused with 191 before the stack or
// SQLite's expression depth runs out.
constexpr int kMaxNesting = 128;
constexpr int kMaxChainTerms = 500;
// Parentheses nested in the SQL a statement is written as, past which it is
// refused with 191 on every target alike (before a server's own parser or
// stack limit would answer differently).
constexpr int kMaxSqlNesting = 32;

SqlError nestedTooDeeplyError();
[[noreturn]] void nestedTooDeeply();

// A parameter of a procedure declaration.
struct ProcParamAst {
    std::string name;
    SqlType type;
    bool output = false;
    bool hasDefault = false;
    ExecArgAst defaultValue;
};

}  // namespace engine::tsql
