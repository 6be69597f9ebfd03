#include "db/recordset.h"

#include <gtest/gtest.h>
#include "db/qt_print.h"

using db::Recordset;
using db::Value;

namespace {

// Rows n = 1..count with a code, a name and an amount.
Recordset numeros(int count) {
    std::vector<std::vector<Value>> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({Value(n), Value(QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'))), Value(n * 1.5)});
    return Recordset::fromRows({{"nNumero", db::adInteger}, {"cCodigo", db::adChar, 4}, {"nMonto", db::adNumeric}},
                               std::move(rows));
}

Recordset personas() {
    std::vector<std::vector<Value>> rows = {
        {Value("01"), Value("Ana   "), Value(30), Value(QDate(2026, 1, 5)), Value(true)},
        {Value("02"), Value("berta"), Value(25), Value(QDate(2026, 3, 1)), Value(false)},
        {Value("03"), Value("CARLOS"), db::Null, Value(QDate(2025, 12, 31)), Value(true)},
        {Value("04"), Value("O'Brien"), Value(25), db::Null, Value(false)},
        {Value("05"), Value("ana"), Value(41), Value(QDate(2026, 3, 1)), Value(true)},
    };
    return Recordset::fromRows({{"cCod", db::adChar, 2},
                                {"cNombre", db::adVarChar, 20},
                                {"nEdad", db::adInteger},
                                {"dAlta", db::adDBTimeStamp},
                                {"bActivo", db::adBoolean}},
                               std::move(rows));
}

QStringList codigos(Recordset rs) {
    QStringList l;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) l << rs.Fields(0).text();
    return l;
}

}  // namespace

TEST(Recordset, PagesOf50_25_17OverOneHundredTwentyRows) {
    struct Case { int pageSize; std::vector<int> pages; };
    for (const Case& c : {Case{50, {50, 50, 20}}, Case{25, {25, 25, 25, 25, 20}},
                          Case{17, {17, 17, 17, 17, 17, 17, 17, 1}}}) {
        Recordset rs = numeros(120);
        rs.SetPageSize(c.pageSize);
        ASSERT_EQ(rs.PageCount(), int(c.pages.size())) << c.pageSize;
        for (int page = 1; page <= rs.PageCount(); ++page) {
            rs.SetAbsolutePage(page);
            int rows = 0;
            int first = rs["nNumero"].toInt();
            while (!rs.Eof() && rs.AbsolutePage() == page) {
                ++rows;
                rs.MoveNext();
            }
            EXPECT_EQ(rows, c.pages[size_t(page - 1)]) << "page " << page << " of size " << c.pageSize;
            EXPECT_EQ(first, (page - 1) * c.pageSize + 1);
        }
        EXPECT_TRUE(rs.Eof());
        EXPECT_EQ(rs.AbsolutePage(), Recordset::adPosEOF);
        EXPECT_THROW(rs.SetAbsolutePage(rs.PageCount() + 1), db::Error);
    }
}

TEST(Recordset, FieldsByAnyCaseNameOrPositionKeepTheirType) {
    Recordset rs = personas();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs["CNOMBRE"].text(), "Ana   ");
    EXPECT_EQ(rs.Fields(2).Value().kind(), Value::Kind::Int);
    EXPECT_EQ(rs["dalta"].Value().toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    EXPECT_EQ(rs["bActivo"].Value().kind(), Value::Kind::Bool);
    EXPECT_EQ(rs["cCod"].Type(), db::adChar);
    EXPECT_EQ(rs["cCod"].DefinedSize(), 2);
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs["nEdad"].isNull());
    try {
        rs.Fields("nNoExiste");
        FAIL() << "a missing field must throw";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::err::ItemNotFound);
    }
    EXPECT_THROW(rs.Fields(5), db::Error);
}

TEST(Recordset, EofBofAndMovesAtBothEnds) {
    Recordset vacio = numeros(0);
    EXPECT_TRUE(vacio.Eof());
    EXPECT_TRUE(vacio.Bof());
    EXPECT_EQ(vacio.RecordCount(), 0);
    EXPECT_THROW(vacio["nNumero"].Value(), db::Error);
    EXPECT_THROW(vacio.MoveNext(), db::Error);

    Recordset rs = numeros(3);
    EXPECT_FALSE(rs.Bof());
    rs.MoveLast();
    EXPECT_EQ(rs["nNumero"].toInt(), 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    try {
        (void)rs["nNumero"].Value();
        FAIL() << "no current record at EOF";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::err::NoCurrentRecord);
    }
    EXPECT_THROW(rs.MoveNext(), db::Error);
    rs.MovePrevious();
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(rs["nNumero"].toInt(), 1);
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_FALSE(rs.Eof());
    EXPECT_THROW(rs.MovePrevious(), db::Error);
    rs.MoveNext();
    EXPECT_EQ(rs.AbsolutePosition(), 1);

    Recordset cerrado;
    EXPECT_EQ(cerrado.State(), Recordset::adStateClosed);
    EXPECT_THROW(cerrado.Eof(), db::Error);
}

TEST(Recordset, SortByColumnsAndBack) {
    Recordset rs = personas();
    rs.SetSort("nEdad DESC, cNombre");
    EXPECT_EQ(codigos(rs), QStringList({"05", "01", "02", "04", "03"}));  // Null last when descending
    rs.SetSort("cNombre ASC");  // case ignored; equal names keep their order
    EXPECT_EQ(codigos(rs), QStringList({"01", "05", "02", "03", "04"}));
    rs.SetSort("dAlta");
    EXPECT_EQ(codigos(rs), QStringList({"04", "03", "01", "02", "05"}));
    rs.SetSort("");
    EXPECT_EQ(codigos(rs), QStringList({"01", "02", "03", "04", "05"}));
    EXPECT_THROW(rs.SetSort("nNoExiste"), db::Error);
}

TEST(Recordset, FilterCriteria) {
    struct Case { const char* criteria; QStringList codes; };
    const Case cases[] = {
        {"cNombre = 'ana'", {"01", "05"}},                 // case and trailing blanks ignored
        {"cNombre <> 'ana'", {"02", "03", "04"}},
        {"cNombre LIKE 'B*'", {"02"}},
        {"cNombre LIKE '%R%'", {"02", "03", "04"}},
        {"cNombre = 'O''Brien'", {"04"}},
        {"nEdad >= 30", {"01", "05"}},
        {"nEdad < 30 AND cNombre <> 'berta'", {"04"}},
        {"(nEdad = 25 OR nEdad = 41) AND bActivo = True", {"05"}},
        {"nEdad = Null", {"03"}},
        {"dAlta = #2026-03-01#", {"02", "05"}},
        {"dAlta < #01/01/2026#", {"03"}},
        {"cCod > '02' and cCod <= '04'", {"03", "04"}},
        {"", {"01", "02", "03", "04", "05"}},
    };
    for (const Case& c : cases) {
        Recordset rs = personas();
        rs.SetFilter(c.criteria);
        EXPECT_EQ(codigos(rs), c.codes) << c.criteria;
        EXPECT_EQ(rs.RecordCount(), c.codes.size()) << c.criteria;
    }
}

TEST(Recordset, BadFilterIsRefusedAndLeavesRowsAsTheyWere) {
    Recordset rs = personas();
    rs.SetFilter("nEdad = 25");
    for (const char* bad : {"nEdad =", "nNoExiste = 1", "(nEdad = 1", "cNombre LIKE 5", "nEdad ~ 3"}) {
        EXPECT_THROW(rs.SetFilter(bad), db::Error) << bad;
        EXPECT_EQ(rs.Filter(), "nEdad = 25");
        EXPECT_EQ(rs.RecordCount(), 2);
    }
}

TEST(Recordset, BookmarkFindsTheSameRowAfterSortAndFilter) {
    Recordset rs = personas();
    rs.MoveNext();
    rs.MoveNext();
    rs.MoveNext();
    const db::Bookmark b = rs.GetBookmark();
    EXPECT_EQ(rs["cCod"].text(), "04");
    rs.SetSort("cNombre DESC");
    rs.SetBookmark(b);
    EXPECT_EQ(rs["cCod"].text(), "04");
    rs.SetFilter("nEdad = 25");
    rs.SetBookmark(b);
    EXPECT_EQ(rs["cNombre"].text(), "O'Brien");
    rs.SetFilter("nEdad = 41");
    EXPECT_THROW(rs.SetBookmark(b), db::Error);  // not among the visible rows
}

TEST(Recordset, FindMovesToTheNextMatchOrToEof) {
    Recordset rs = personas();
    rs.Find("nEdad = 25");
    EXPECT_EQ(rs["cCod"].text(), "02");
    rs.Find("nEdad = 25", 1);
    EXPECT_EQ(rs["cCod"].text(), "04");
    rs.Find("nEdad = 25", 1);
    EXPECT_TRUE(rs.Eof());
}

TEST(Recordset, CopiesHaveTheirOwnCursor) {
    Recordset a = numeros(5);
    Recordset b = a;
    b.MoveLast();
    EXPECT_EQ(a["nNumero"].toInt(), 1);
    EXPECT_EQ(b["nNumero"].toInt(), 5);
}
