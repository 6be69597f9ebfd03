// SELECT: query specifications joined by UNION/EXCEPT/INTERSECT, FROM lists
// with joins, derived tables and table hints, ORDER BY.
#include "parser.h"

namespace engine::tsql {

StmtP Parser::selectStatement() {
    auto s = std::make_unique<SelectStmt>();
    s->select = select();
    return s;
}

SelectP Parser::select() {
    Nest nest(*this);
    auto s = std::make_unique<Select>();
    s->specs.push_back(querySpec());
    for (;;) {
        if (acceptWord("union")) {
            s->ops.push_back(acceptWord("all") ? Select::SetOp::UnionAll : Select::SetOp::Union);
        } else if (acceptWord("except")) {
            s->ops.push_back(Select::SetOp::Except);
        } else if (acceptWord("intersect")) {
            s->ops.push_back(Select::SetOp::Intersect);
        } else {
            break;
        }
        s->specs.push_back(querySpec());
        if (s->specs.back().top) unsupported("TOP in a UNION member");
    }
    if (s->specs.size() > 1 && s->specs.front().top) unsupported("TOP in a UNION member");
    if (peek().isWord("order")) {
        s->orderBy = orderBy();
        if (acceptWord("offset")) {
            s->offset = expr();
            if (!acceptWord("rows")) expectWord("row");
            if (acceptWord("fetch")) {
                if (!acceptWord("next")) expectWord("first");
                s->fetch = expr();
                if (!acceptWord("rows")) expectWord("row");
                expectWord("only");
            }
        }
    }
    if (peek().isWord("for") || peek().isWord("option") || peek().isWord("compute")) unsupported(peek().text);
    return s;
}

QuerySpec Parser::querySpec() {
    bool paren = acceptOp("(");
    if (paren) {
        // (SELECT ...) as a UNION member
        unsupported("parenthesized UNION member");
    }
    expectWord("select");
    QuerySpec q;
    if (acceptWord("distinct")) q.distinct = true;
    else acceptWord("all");
    if (acceptWord("top")) {
        if (acceptOp("(")) {
            q.top = expr();
            expectOp(")");
        } else if (peek().kind == Tok::Integer || peek().kind == Tok::Decimal || peek().kind == Tok::Float ||
                   peek().kind == Tok::Param) {
            // a number that is not whole is the emitter's 1060, not a syntax error
            q.top = primary();
        } else {
            fail();
        }
        if (peek().isWord("percent")) unsupported("TOP PERCENT");
        if (peek().isWord("with") && peek(1).isWord("ties")) unsupported("WITH TIES");
    }
    do {
        SelectItem item;
        item.offset = peek().offset;
        if (peek().is("*")) {
            next();
            item.star = true;
        } else if (isIdentifier(peek()) && peek(1).is(".")) {
            // t.* or a column/function expression
            size_t k = 0;
            while (isIdentifier(peek(k)) && peek(k + 1).is(".")) k += 2;
            if (peek(k).is("*")) {
                for (size_t i = 0; i < k; i += 2) item.starQualifier.push_back(peek(i).text);
                for (size_t i = 0; i <= k; ++i) next();
                item.star = true;
            }
        }
        if (!item.star) {
            if (peek().kind == Tok::Param && peek(1).is("=")) {
                item.assign = next().text;
                next();
                item.expr = expr();
            } else if ((isIdentifier(peek()) || peek().kind == Tok::String) && peek(1).is("=")) {
                item.alias = next().text;
                next();
                item.expr = expr();
            } else {
                item.expr = expr();
                if (acceptWord("as")) {
                    if (peek().kind == Tok::String || peek().kind == Tok::QuotedId || peek().kind == Tok::Word)
                        item.alias = next().text;
                    else
                        fail();
                } else if (isIdentifier(peek()) || peek().kind == Tok::String) {
                    item.alias = next().text;
                }
            }
        }
        q.items.push_back(std::move(item));
    } while (acceptOp(","));
    if (peek().isWord("into")) unsupported("SELECT INTO");
    if (acceptWord("from")) q.from = fromList();
    if (acceptWord("where")) q.where = expr();
    if (acceptWord("group")) {
        expectWord("by");
        if (peek().isWord("all")) unsupported("GROUP BY ALL");
        do q.groupBy.push_back(expr()); while (acceptOp(","));
        if (peek().isWord("with")) unsupported("WITH ROLLUP");
    }
    if (acceptWord("having")) q.having = expr();
    return q;
}

std::vector<OrderItem> Parser::orderBy() {
    expectWord("order");
    expectWord("by");
    std::vector<OrderItem> out;
    do {
        OrderItem o;
        o.expr = expr();
        if (acceptWord("desc")) o.desc = true;
        else acceptWord("asc");
        out.push_back(std::move(o));
    } while (acceptOp(","));
    return out;
}

std::vector<TableRef> Parser::fromList() {
    std::vector<TableRef> out;
    do out.push_back(tableRef()); while (acceptOp(","));
    return out;
}

TableRef Parser::tableRef() {
    TableRef left = tablePrimary();
    // each join nests the ones before it one level deeper
    for (int joins = 1;; ++joins) {
        TableRef::JoinType type;
        size_t at = peek().offset;
        if (acceptWord("join")) {
            type = TableRef::JoinType::Inner;
        } else if (peek().isWord("inner") && peek(1).isWord("join")) {
            next(); next();
            type = TableRef::JoinType::Inner;
        } else if (peek().isWord("left") || peek().isWord("right") || peek().isWord("full")) {
            const Token& w = next();
            type = w.isWord("left") ? TableRef::JoinType::Left
                   : w.isWord("right") ? TableRef::JoinType::Right : TableRef::JoinType::Full;
            acceptWord("outer");
            if (peek().isWord("loop") || peek().isWord("hash") || peek().isWord("merge")) next();
            expectWord("join");
        } else if (peek().isWord("cross") && peek(1).isWord("join")) {
            next(); next();
            type = TableRef::JoinType::Cross;
        } else if (peek().isWord("cross") || peek().isWord("outer")) {
            unsupported(peek().text + " APPLY");
        } else {
            return left;
        }
        if (joins + depth_ > kMaxNesting) nestedTooDeeply();
        TableRef j;
        j.kind = TableRef::Kind::Join;
        j.joinType = type;
        j.offset = at;
        j.left = std::make_unique<TableRef>(std::move(left));
        j.right = std::make_unique<TableRef>(tablePrimary());
        if (type != TableRef::JoinType::Cross) {
            expectWord("on");
            j.on = expr();
        }
        left = std::move(j);
    }
}

void Parser::tableHints() {
    static const char* hints[] = {"nolock", "readuncommitted", "readcommitted", "rowlock", "updlock",
                                  "holdlock", "paglock", "tablock", "tablockx", "xlock", "readpast",
                                  "serializable", "repeatableread", "nowait"};
    expectOp("(");
    do {
        const Token& h = peek();
        bool known = false;
        for (const char* w : hints) known = known || h.isWord(w);
        if (!known) fail();
        next();
    } while (acceptOp(","));
    expectOp(")");
}

TableRef Parser::tablePrimary() {
    TableRef r;
    r.offset = peek().offset;
    if (peek().is("(")) {
        Nest nest(*this);
        if (!startsSelect()) {
            // ( a JOIN b ) nested join
            next();
            TableRef inner = tableRef();
            expectOp(")");
            return inner;
        }
        next();
        r.kind = TableRef::Kind::Derived;
        r.derived = select();
        expectOp(")");
        acceptWord("as");
        r.alias = identifier();
        if (peek().is("(")) unsupported("derived table column list");
        return r;
    }
    if (peek().kind == Tok::Param) unsupported("table variable");
    r.name = multiPartName();
    if (peek().is("(")) {
        // Either old-style hints "t (nolock)" or a table-valued function call.
        const Token& h = peek(1);
        if (h.kind == Tok::Word && !peek(2).is("(")) tableHints();
        else unsupported("table-valued function");
    }
    if (acceptWord("as")) {
        r.alias = identifier();
    } else if (isIdentifier(peek())) {
        r.alias = next().text;
    }
    if (peek().isWord("with") && peek(1).is("(")) {
        next();
        tableHints();
    } else if (peek().is("(")) {
        tableHints();
    }
    return r;
}

}  // namespace engine::tsql
