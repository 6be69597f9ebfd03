// Saving a purchase receipt of 100 lines on the demo folder through the
// whole client path: the editor's rules (line cost, totals), the db layer
// and the embedded server, which keeps stock, average cost and kardex
// current. Beside it, in the same run, the bare SQLite inserts of the same
// header and 100 lines in one transaction; and the modification of a saved
// receipt with all its lines sent again. Prints the medians and the goals
// (new <= 20 ms, modified <= 40 ms).
#include "receipt_document.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/seams.h"
#include "engine/storage/functions.h"
#include "procedures/procedures.h"
#include "support/demo_folder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

using almacen::CabeceraMovimiento;
using almacen::FilaIngreso;
using engine::Decimal;

constexpr int kLineas = 100;
std::vector<FilaIngreso> gFilas;
QString gRuta;
std::vector<double> gNuevo, gModificado, gSqlite;

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// 100 articles (stock-kept first), received in their stock unit at a price with IGV.
bool preparar(const QTemporaryDir& dir) {
    CrearCarpetaDemo(dir.path().toStdString());
    db::setApplicationFolder(dir.path());
    gRuta = QDir(dir.path()).filePath(QStringLiteral("Kordalmen.db"));
    gsConexion = QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
                                "Data Source=(embedded)");
    if (!clsDBAdmin::AbrirBD(gcnBD, gsConexion)) return false;
    db::Recordset rs = gcnBD.Execute(QStringLiteral(
        "SELECT TOP 100 cCodArtic, cUndSalida FROM Articulo WHERE cUndSalida IS NOT NULL "
        "ORDER BY bSwCtrlStck DESC, cCodArtic"));
    for (int i = 0; rs.isOpen() && !rs.Eof(); rs.MoveNext(), ++i) {
        FilaIngreso f;
        f.l.item = i + 1;
        f.l.articulo = rs.Fields(0).text().trimmed();
        f.l.unidad = f.l.unidadEquiv = rs.Fields(1).text().trimmed();
        f.l.cantidad = Decimal::fromInt(3 + i % 7);
        f.l.precio = *Decimal::parse(std::to_string(2 + i % 13) + ".36");
        f.equivalencia = Decimal::fromInt(1);
        gFilas.push_back(f);
    }
    std::printf("%zu lines of distinct articles\n", gFilas.size());
    return int(gFilas.size()) == kLineas;
}

QString gUltimo;

void BM_IngresoNuevo(benchmark::State& state) {
    std::vector<almacen::LineaMovimiento> ls;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const CabeceraMovimiento c = cabeceraIngreso(gFilas, ls);
        gUltimo = almacen::guardarIngreso(gcnBD, 0, c, ls, {}, [] { return SiguienteCodigo(3); });
        gNuevo.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_IngresoModificado(benchmark::State& state) {
    std::vector<almacen::LineaMovimiento> ls;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CabeceraMovimiento c = cabeceraIngreso(gFilas, ls);
        c.codigo = gUltimo;
        almacen::guardarIngreso(gcnBD, 1, c, ls, {}, [] { return QString(); });
        gModificado.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}

// The same header and lines inserted straight into SQLite, one transaction.
void BM_SqliteDirecto(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(gRuta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    engine::registerTsqlFunctions(db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *cab = nullptr, *lin = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO MovAlmacen (nTipMov, cCodMovAl, dtfecharg, dtFechMov, cCodAlmac, nImpTotal, "
                       "cIdTipTra, cIdTipDoc, cIdTipItm, cUsrRespo, cSerieDocRef, cDocRefer, cCodMoned, bSwIncIGV) "
                       "VALUES (1, ?1, ?2, ?2, '01', ?3, '01', '01', '01', '000001', 'F001', '4411', 'N', 1)",
                       -1, &cab, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO MovAlmacenD (nTipMov, cCodMovAl, nNmtItmMv, cCodidart, cUndmedid, nCostoArt, "
                       "nPreciocom, nQtdMovim, nQtdEquiv, cUndEquiv) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?4)",
                       -1, &lin, nullptr);
    int n = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string cod = "B00" + std::to_string(1000000 + ++n);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(cab, 1, cod.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(cab, 2, "2026-12-14 10:00:00.000", -1, SQLITE_STATIC);
        sqlite3_bind_int64(cab, 3, 123456);
        sqlite3_step(cab);
        sqlite3_reset(cab);
        for (const FilaIngreso& f : gFilas) {
            const QByteArray art = f.l.articulo.toUtf8(), und = f.l.unidad.toUtf8();
            sqlite3_bind_text(lin, 1, cod.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(lin, 2, f.l.item);
            sqlite3_bind_text(lin, 3, art.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(lin, 4, und.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(lin, 5, f.l.precio.rescaled(4).raw());
            sqlite3_bind_int64(lin, 6, f.l.precio.rescaled(4).raw());
            sqlite3_bind_int64(lin, 7, f.l.cantidad.rescaled(2).raw());
            sqlite3_step(lin);
            sqlite3_reset(lin);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        gSqlite.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    sqlite3_finalize(cab);
    sqlite3_finalize(lin);
    sqlite3_close_v2(db);
}

}  // namespace

BENCHMARK(BM_IngresoNuevo)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_IngresoModificado)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SqliteDirecto)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    engine::registerAllProcedures();
    int cajas = 0;
    seams::setMessageHandler([&cajas](const MsgRequest&) {
        ++cajas;
        return MsgAnswer::Ok;
    });
    QTemporaryDir dir;
    if (!preparar(dir)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nnew 100-line purchase receipt: median %.2f ms (goal <= 20 ms); bare SQLite inserts of the same "
                "header and lines: median %.2f ms\nthe same receipt modified, all lines sent again: median %.2f ms "
                "(goal <= 40 ms); message boxes: %d\n",
                mediana(gNuevo), mediana(gSqlite), mediana(gModificado), cajas);
    clsDBAdmin::CerrarBD(gcnBD);
    return 0;
}
