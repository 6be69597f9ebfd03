// EXEC/EXECUTE proc args, and a bare procedure name opening a batch.
#include "parser.h"

namespace engine::tsql {

StmtP Parser::execStatement(bool bare) {
    auto s = std::make_unique<ExecStmt>();
    s->offset = peek().offset;
    if (!bare) next();   // EXEC / EXECUTE
    if (peek().kind == Tok::Param && peek(1).is("=")) unsupported("EXEC @return = procedure");
    if (peek().is("(") || peek().kind == Tok::String || peek().kind == Tok::Param)
        unsupported("EXEC of a dynamic SQL text");
    s->proc = multiPartName();
    if (peek().kind == Tok::End || peek().is(";") || isReserved(peek())) return s;
    // Arguments run to the end of the statement: values separated by commas.
    bool expectArg = true;
    while (expectArg) {
        const Token& t = peek();
        if (t.kind == Tok::End || t.is(";")) fail();   // a comma with nothing after it
        ExecArgAst a;
        if (t.kind == Tok::Param && peek(1).is("=")) unsupported("named procedure arguments");
        if (t.is("-") || t.is("+")) {
            a.negative = next().is("-");
            const Token& v = peek();
            if (v.kind != Tok::Integer && v.kind != Tok::Decimal && v.kind != Tok::Float) fail();
        }
        const Token& v = peek();
        switch (v.kind) {
        case Tok::String: case Tok::NString: case Tok::Integer: case Tok::Decimal: case Tok::Float:
            a.kind = ExecArgAst::Kind::Literal;
            a.lit = v.kind;
            a.text = v.text;
            break;
        case Tok::Param:
            if (v.text.rfind("@@", 0) == 0) unsupported(v.text);
            a.kind = ExecArgAst::Kind::Param;
            a.text = v.text;
            break;
        case Tok::Word: case Tok::QuotedId:
            if (v.isWord("null")) a.kind = ExecArgAst::Kind::Null;
            else if (v.isWord("default")) a.kind = ExecArgAst::Kind::Default;
            else if (isReserved(v)) fail();
            else a.kind = ExecArgAst::Kind::Word;
            a.text = v.text;
            break;
        default:
            fail();
        }
        next();
        if (a.kind == ExecArgAst::Kind::Param && (acceptWord("output") || acceptWord("out"))) a.output = true;
        s->args.push_back(std::move(a));
        expectArg = acceptOp(",");
    }
    return s;
}

}  // namespace engine::tsql
