// INSERT, UPDATE and DELETE.
#include "parser.h"

namespace engine::tsql {

std::vector<std::string> Parser::nameList() {
    std::vector<std::string> out;
    expectOp("(");
    do out.push_back(identifier()); while (acceptOp(","));
    expectOp(")");
    return out;
}

StmtP Parser::insertStatement() {
    expectWord("insert");
    auto s = std::make_unique<InsertStmt>();
    if (peek().isWord("top")) unsupported("INSERT TOP");
    acceptWord("into");
    s->table = multiPartName();
    if (peek().isWord("with") && peek(1).is("(")) { next(); tableHints(); }
    if (peek().is("(") && !startsSelect()) {
        next();
        do s->columns.push_back(identifier()); while (acceptOp(","));
        expectOp(")");
    }
    if (peek().isWord("output")) unsupported("OUTPUT");
    if (acceptWord("values")) {
        do {
            expectOp("(");
            std::vector<ExprP> row;
            do {
                if (peek().isWord("default")) unsupported("DEFAULT in VALUES");
                row.push_back(expr());
            } while (acceptOp(","));
            expectOp(")");
            s->rows.push_back(std::move(row));
        } while (acceptOp(","));
    } else if (peek().isWord("select") || peek().is("(")) {
        s->select = select();
    } else if (acceptWord("default")) {
        expectWord("values");
        s->defaultValues = true;
    } else if (peek().isWord("exec") || peek().isWord("execute")) {
        unsupported("INSERT ... EXEC");
    } else {
        fail();
    }
    return s;
}

// Hints after the target of UPDATE/DELETE: "t WITH (ROWLOCK)" or "t (nolock)".
void Parser::targetHints() {
    if (peek().isWord("with") && peek(1).is("(")) {
        next();
        tableHints();
    } else if (peek().is("(")) {
        tableHints();
    }
}

// [FROM ...] [WHERE ...] of UPDATE and DELETE.
void Parser::dmlTail(std::vector<TableRef>& from, ExprP& where) {
    if (peek().isWord("output")) unsupported("OUTPUT");
    if (acceptWord("from")) from = fromList();
    if (acceptWord("where")) {
        if (peek().isWord("current")) unsupported("WHERE CURRENT OF");
        where = expr();
    }
    if (peek().isWord("option")) unsupported("OPTION");
}

StmtP Parser::updateStatement() {
    expectWord("update");
    auto s = std::make_unique<UpdateStmt>();
    if (peek().isWord("top")) unsupported("UPDATE TOP");
    s->target = multiPartName();
    targetHints();
    expectWord("set");
    do {
        UpdateStmt::Set set;
        set.offset = peek().offset;
        if (peek().kind == Tok::Param) unsupported("variable assignment in UPDATE");
        set.column = multiPartName();
        if (!peek().is("=")) fail();
        next();
        set.value = expr();
        s->sets.push_back(std::move(set));
    } while (acceptOp(","));
    dmlTail(s->from, s->where);
    return s;
}

StmtP Parser::deleteStatement() {
    expectWord("delete");
    auto s = std::make_unique<DeleteStmt>();
    if (peek().isWord("top")) unsupported("DELETE TOP");
    acceptWord("from");
    s->target = multiPartName();
    targetHints();
    dmlTail(s->from, s->where);
    return s;
}

}  // namespace engine::tsql
