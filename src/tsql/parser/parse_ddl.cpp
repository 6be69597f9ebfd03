// CREATE TABLE / INDEX / VIEW, ALTER TABLE ADD and DROP TABLE / VIEW.
#include "parser.h"

namespace engine::tsql {

// Storage options "(FILLFACTOR = 90, ...)" carry no meaning on this server.
void Parser::skipOptions() {
    expectOp("(");
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        if (peek().is("(")) ++depth;
        if (peek().is(")")) --depth;
        next();
    }
}

StmtP Parser::createStatement() {
    expectWord("create");
    bool unique = acceptWord("unique");
    if (!acceptWord("clustered")) acceptWord("nonclustered");
    if (acceptWord("index")) {
        auto s = std::make_unique<CreateIndexStmt>();
        s->unique = unique;
        s->name = identifier();
        expectWord("on");
        s->table = multiPartName();
        expectOp("(");
        do {
            std::string col = identifier();
            bool desc = acceptWord("desc");
            if (!desc) acceptWord("asc");
            s->columns.emplace_back(std::move(col), desc);
        } while (acceptOp(","));
        expectOp(")");
        if (peek().isWord("include") || peek().isWord("where")) unsupported(peek().text);
        if (peek().isWord("with") || peek().isWord("on")) {
            // storage options: WITH (FILLFACTOR = 90) ON [PRIMARY] carry no meaning here
            if (acceptWord("with")) skipOptions();
            if (acceptWord("on")) next();
        }
        return s;
    }
    if (unique) fail();
    if (acceptWord("table")) {
        auto s = std::make_unique<CreateTableStmt>();
        s->name = multiPartName();
        expectOp("(");
        do {
            if (peek().is(")")) break;   // trailing comma
            if (acceptWord("constraint")) {
                std::string name = identifier();
                s->constraints.push_back(tableConstraint(std::move(name)));
            } else if (peek().isWord("primary") || peek().isWord("unique") || peek().isWord("foreign")) {
                s->constraints.push_back(tableConstraint(""));
            } else if (peek().isWord("check")) {
                unsupported("CHECK");
            } else {
                s->columns.push_back(columnDef());
            }
        } while (acceptOp(","));
        expectOp(")");
        if (acceptWord("on")) next();
        return s;
    }
    if (acceptWord("view")) {
        auto s = std::make_unique<CreateViewStmt>();
        s->name = multiPartName();
        if (peek().is("(")) s->columns = nameList();
        if (peek().isWord("with")) unsupported("WITH view option");
        expectWord("as");
        s->select = select();
        return s;
    }
    if (peek().kind == Tok::Word) unsupported("CREATE " + peek().text);
    fail();
}

ColumnDef Parser::columnDef() {
    ColumnDef c;
    c.name = identifier();
    if (acceptWord("as")) {
        c.computed = expr();
        c.persisted = acceptWord("persisted");
        if (!peek().is(",") && !peek().is(")") && !atEnd()) unsupported("constraint on a computed column");
        return c;
    }
    c.type = parseType(false);
    for (;;) {
        if (acceptWord("null")) {
            c.nullable = 1;
        } else if (peek().isWord("not") && peek(1).isWord("null")) {
            next(); next();
            c.nullable = 0;
        } else if (acceptWord("collate")) {
            identifier();   // every text column uses the server's own collation
        } else if (acceptWord("identity")) {
            c.identity = true;
            if (acceptOp("(")) {
                bool neg = acceptOp("-");
                if (peek().kind != Tok::Integer) fail();
                c.identitySeed = integerToken(next().text) * (neg ? -1 : 1);
                expectOp(",");
                neg = acceptOp("-");
                if (peek().kind != Tok::Integer) fail();
                c.identityStep = integerToken(next().text) * (neg ? -1 : 1);
                expectOp(")");
            }
        } else if (acceptWord("default")) {
            c.defaultValue = unary();
        } else if (acceptWord("constraint")) {
            c.constraintName = identifier();
        } else if (acceptWord("primary")) {
            expectWord("key");
            if (!acceptWord("clustered")) acceptWord("nonclustered");
            c.primaryKey = true;
        } else if (acceptWord("unique")) {
            if (!acceptWord("clustered")) acceptWord("nonclustered");
            c.unique = true;
        } else if (acceptWord("references") || (peek().isWord("foreign") && peek(1).isWord("key"))) {
            if (acceptWord("foreign")) { expectWord("key"); expectWord("references"); }
            c.references = multiPartName();
            if (acceptOp("(")) {
                c.referencesColumn = identifier();
                expectOp(")");
            }
            if (peek().isWord("on")) unsupported("ON DELETE/UPDATE");
        } else if (peek().isWord("check")) {
            unsupported("CHECK");
        } else if (peek().isWord("rowguidcol") || peek().isWord("sparse")) {
            unsupported(peek().text);
        } else {
            return c;
        }
    }
}

TableConstraint Parser::tableConstraint(std::string name) {
    TableConstraint k;
    k.name = std::move(name);
    if (acceptWord("primary")) {
        expectWord("key");
        k.kind = TableConstraint::Kind::PrimaryKey;
    } else if (acceptWord("unique")) {
        k.kind = TableConstraint::Kind::Unique;
    } else if (acceptWord("foreign")) {
        expectWord("key");
        k.kind = TableConstraint::Kind::ForeignKey;
    } else if (peek().isWord("check") || peek().isWord("default")) {
        unsupported(peek().text + " constraint");
    } else {
        fail();
    }
    if (!acceptWord("clustered")) acceptWord("nonclustered");
    expectOp("(");
    do {
        k.columns.push_back(identifier());
        if (!acceptWord("asc")) acceptWord("desc");
    } while (acceptOp(","));
    expectOp(")");
    if (k.kind == TableConstraint::Kind::ForeignKey) {
        expectWord("references");
        k.refTable = multiPartName();
        if (peek().is("(")) k.refColumns = nameList();
        if (peek().isWord("on")) unsupported("ON DELETE/UPDATE");
    }
    if (acceptWord("with")) skipOptions();
    if (peek().isWord("on") && !peek(1).is("(")) { next(); identifier(); }
    return k;
}

// ALTER TABLE t ADD col type [NULL | NOT NULL] [DEFAULT x [WITH VALUES]], ...
StmtP Parser::alterStatement() {
    expectWord("alter");
    if (!acceptWord("table")) {
        if (peek().kind == Tok::Word) unsupported("ALTER " + peek().text);
        fail();
    }
    auto s = std::make_unique<AlterTableStmt>();
    s->table = multiPartName();
    if (!acceptWord("add")) {
        if (peek().kind == Tok::Word) unsupported("ALTER TABLE " + peek().text);
        fail();
    }
    do {
        for (const char* w : {"constraint", "primary", "unique", "foreign", "check", "default"})
            if (peek().isWord(w)) unsupported("ALTER TABLE ADD " + peek().text);
        s->columns.push_back(columnDef());
        if (acceptWord("with")) {
            expectWord("values");
            s->columns.back().withValues = true;
        }
    } while (acceptOp(","));
    return s;
}

StmtP Parser::dropStatement() {
    expectWord("drop");
    auto s = std::make_unique<DropStmt>();
    if (acceptWord("view")) s->view = true;
    else if (!acceptWord("table")) {
        if (peek().kind == Tok::Word) unsupported("DROP " + peek().text);
        fail();
    }
    if (peek().isWord("if") && peek(1).isWord("exists")) {
        next(); next();
        s->ifExists = true;
    }
    do s->names.push_back(multiPartName()); while (acceptOp(","));
    return s;
}

}  // namespace engine::tsql
