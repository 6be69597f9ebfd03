// Expression grammar: OR < AND < NOT < predicates < + - < * / % < unary < primary.
#include "parser.h"

#include "tsql/binder/builtins.h"

namespace engine::tsql {

namespace {

ExprP make(ExprKind k, size_t offset) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->offset = offset;
    return e;
}

ExprP binary(ExprKind k, std::string op, ExprP a, ExprP b) {
    auto e = make(k, a->offset);
    e->text = std::move(op);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

// e op next: one Binary node for the whole left-to-right chain, so that
// nothing downstream recurses once per term.
ExprP extend(ExprP e, std::string op, ExprP next) {
    if (e->kind != ExprKind::Binary) {
        e = binary(ExprKind::Binary, op, std::move(e), std::move(next));
        e->ops.push_back(std::move(op));
        return e;
    }
    if (int(e->args.size()) >= kMaxChainTerms) nestedTooDeeply();
    e->ops.push_back(std::move(op));
    e->args.push_back(std::move(next));
    return e;
}

}  // namespace

bool Parser::startsSelect() const {
    size_t k = 0;
    while (peek(k).is("(")) ++k;
    return k > 0 && peek(k).isWord("select");
}

SqlError nestedTooDeeplyError() {
    return SqlError(191, "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up "
                         "into smaller queries.");
}

void nestedTooDeeply() { throw nestedTooDeeplyError(); }

Parser::Nest::Nest(Parser& parser) : p(parser) {
    if (++p.depth_ > kMaxNesting) {
        --p.depth_;
        nestedTooDeeply();
    }
}

ExprP Parser::expr() {
    Nest nest(*this);
    return orExpr();
}

ExprP Parser::orExpr() {
    ExprP e = andExpr();
    ExprP chain;   // an OR written inside parentheses stays its own node
    while (peek().isWord("or")) {
        next();
        if (!chain) chain = binary(ExprKind::Or, "or", std::move(e), andExpr());
        else chain->args.push_back(andExpr());
    }
    return chain ? std::move(chain) : std::move(e);
}

ExprP Parser::andExpr() {
    ExprP e = notExpr();
    ExprP chain;
    while (peek().isWord("and")) {
        next();
        if (!chain) chain = binary(ExprKind::And, "and", std::move(e), notExpr());
        else chain->args.push_back(notExpr());
    }
    return chain ? std::move(chain) : std::move(e);
}

ExprP Parser::notExpr() {
    if (peek().isWord("not")) {
        Nest nest(*this);
        size_t at = next().offset;
        auto e = make(ExprKind::Not, at);
        e->args.push_back(notExpr());
        return e;
    }
    return predicate();
}

ExprP Parser::predicate() {
    if (peek().isWord("exists")) {
        size_t at = next().offset;
        expectOp("(");
        auto e = make(ExprKind::Exists, at);
        e->sub = select();
        expectOp(")");
        return e;
    }
    ExprP left = additive();
    const Token& t = peek();
    if (t.kind == Tok::Op && (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "<" ||
                              t.text == ">" || t.text == "<=" || t.text == ">=" || t.text == "!<" ||
                              t.text == "!>")) {
        std::string op = next().text;
        if (op == "!=") op = "<>";
        if (op == "!<") op = ">=";
        if (op == "!>") op = "<=";
        if (peek().isWord("all") || peek().isWord("any") || peek().isWord("some"))
            unsupported(peek().text);
        return binary(ExprKind::Compare, op, std::move(left), additive());
    }
    bool negated = false;
    if (t.isWord("not") && (peek(1).isWord("in") || peek(1).isWord("like") || peek(1).isWord("between"))) {
        next();
        negated = true;
    }
    if (acceptWord("in")) {
        expectOp("(");
        ExprP e;
        if (peek().isWord("select")) {
            e = make(ExprKind::InSelect, left->offset);
            e->args.push_back(std::move(left));
            e->sub = select();
        } else {
            e = make(ExprKind::InList, left->offset);
            e->args.push_back(std::move(left));
            do e->args.push_back(expr()); while (acceptOp(","));
        }
        expectOp(")");
        e->negated = negated;
        return e;
    }
    if (acceptWord("like")) {
        ExprP e = binary(ExprKind::Like, "like", std::move(left), additive());
        if (peek().isWord("escape")) unsupported("ESCAPE");
        e->negated = negated;
        return e;
    }
    if (acceptWord("between")) {
        auto e = make(ExprKind::Between, left->offset);
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        expectWord("and");
        e->args.push_back(additive());
        e->negated = negated;
        return e;
    }
    if (negated) fail();
    if (acceptWord("is")) {
        auto e = make(ExprKind::IsNull, left->offset);
        e->negated = acceptWord("not");
        expectWord("null");
        e->args.push_back(std::move(left));
        return e;
    }
    return left;
}

ExprP Parser::additive() {
    ExprP e = multiplicative();
    for (;;) {
        const Token& t = peek();
        if (t.is("+") || t.is("-") || t.is("&") || t.is("|") || t.is("^")) {
            std::string op = next().text;
            e = extend(std::move(e), std::move(op), multiplicative());
        } else {
            return e;
        }
    }
}

ExprP Parser::multiplicative() {
    ExprP e = unary();
    for (;;) {
        const Token& t = peek();
        if (t.is("*") || t.is("/") || t.is("%")) {
            std::string op = next().text;
            e = extend(std::move(e), std::move(op), unary());
        } else {
            return e;
        }
    }
}

ExprP Parser::unary() {
    const Token& t = peek();
    if (t.is("-") || t.is("+") || t.is("~")) {
        Nest nest(*this);
        size_t at = t.offset;
        std::string op = next().text;
        ExprP operand = unary();
        // A signed number literal stays a literal.
        if (op != "~" && operand->kind == ExprKind::Literal &&
            (operand->lit == Tok::Integer || operand->lit == Tok::Decimal || operand->lit == Tok::Float)) {
            if (op == "-") operand->text = operand->text[0] == '-' ? operand->text.substr(1) : "-" + operand->text;
            operand->offset = at;
            return operand;
        }
        auto e = make(ExprKind::Unary, at);
        e->text = op;
        e->args.push_back(std::move(operand));
        return e;
    }
    ExprP e = primary();
    if (peek().isWord("collate")) unsupported("COLLATE");
    return e;
}

ExprP Parser::primary() {
    const Token& t = peek();
    size_t at = t.offset;
    switch (t.kind) {
    case Tok::String: case Tok::NString: case Tok::Integer: case Tok::Decimal: case Tok::Float: {
        auto e = make(ExprKind::Literal, at);
        e->lit = t.kind;
        e->text = next().text;
        return e;
    }
    case Tok::Param: {
        if (t.text.rfind("@@", 0) == 0) {
            if (foldName(t.text) != "@@identity") unsupported(t.text);
            next();
            auto e = make(ExprKind::Func, at);
            e->text = "scope_identity";
            return e;
        }
        auto e = make(ExprKind::Param, at);
        e->text = next().text;
        return e;
    }
    case Tok::Op:
        if (t.is("(")) {
            next();
            ExprP e;
            if (peek().isWord("select")) {
                e = make(ExprKind::Subquery, at);
                e->sub = select();
            } else {
                e = expr();
            }
            expectOp(")");
            return e;
        }
        fail();
    case Tok::Word:
        if (t.isWord("null")) { next(); return make(ExprKind::Null, at); }
        if (t.isWord("case")) return caseExpr();
        if (t.isWord("cast") && peek(1).is("(")) {
            next(); next();
            auto e = make(ExprKind::Cast, at);
            e->args.push_back(expr());
            expectWord("as");
            e->target = parseType(true, &e->targetSized);
            expectOp(")");
            return e;
        }
        if (t.isWord("convert") && peek(1).is("(")) {
            next(); next();
            auto e = make(ExprKind::Cast, at);
            e->isConvert = true;
            e->target = parseType(true, &e->targetSized);
            expectOp(",");
            e->args.push_back(expr());
            if (acceptOp(",")) e->args.push_back(expr());
            expectOp(")");
            return e;
        }
        if ((t.isWord("left") || t.isWord("right")) && peek(1).is("(")) {
            std::string name = next().text;
            return functionCall(NameParts{name}, at);
        }
        if (const Builtin* f = findBuiltin(foldName(t.text)); f && f->niladic && !peek(1).is("(")) {
            next();   // CURRENT_TIMESTAMP: a function written without parentheses
            auto e = make(ExprKind::Func, at);
            e->text = std::string(f->name);
            return e;
        }
        if (isReserved(t)) fail();
        [[fallthrough]];
    case Tok::QuotedId: {
        NameParts name;
        name.push_back(next().text);
        while (peek().is(".")) {
            next();
            if (peek().is("*")) {   // t.* outside a select list
                fail();
            }
            name.push_back(identifier());
        }
        if (peek().is("(") && t.kind == Tok::Word) return functionCall(std::move(name), at);
        auto e = make(ExprKind::Column, at);
        e->text = name.back();
        name.pop_back();
        e->qualifier = std::move(name);
        return e;
    }
    default:
        fail();
    }
}

ExprP Parser::functionCall(NameParts name, size_t at) {
    auto e = make(ExprKind::Func, at);
    e->text = foldName(name.back());
    name.pop_back();
    e->qualifier = std::move(name);
    expectOp("(");
    if (peek().is(")")) { next(); return e; }
    if (peek().is("*")) {
        next();
        e->args.push_back(make(ExprKind::Star, at));
        expectOp(")");
        return e;
    }
    if (acceptWord("distinct")) e->distinct = true;
    else acceptWord("all");
    // datepart-style first argument: a bare unit word
    do e->args.push_back(expr()); while (acceptOp(","));
    expectOp(")");
    if (peek().isWord("over")) unsupported("OVER");
    return e;
}

ExprP Parser::caseExpr() {
    size_t at = next().offset;
    auto e = make(ExprKind::Case, at);
    if (!peek().isWord("when")) {
        e->hasBase = true;
        e->args.push_back(expr());
    }
    if (!peek().isWord("when")) fail();
    while (acceptWord("when")) {
        e->args.push_back(expr());
        expectWord("then");
        e->args.push_back(expr());
    }
    if (acceptWord("else")) {
        e->hasElse = true;
        e->args.push_back(expr());
    }
    expectWord("end");
    return e;
}

}  // namespace engine::tsql
