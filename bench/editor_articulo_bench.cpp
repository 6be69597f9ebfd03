// Opening the article editor on an article with a 20-component recipe and
// six warehouses, offscreen, from Inicio to a filled window; beside it, the
// same readings run through the access layer without any window, in the same
// run. Prints both and the goal (at most 50 ms), on the small demo and, when
// KDM_BENCH_HOME names a demo folder (the large one), on it too (the same
// article is prepared there again on each run).
#include "articulos/frmManArticuloEdit.h"
#include "carga.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "engine/registry.h"
#include "procedures/procedures.h"
#include "support/demo_folder.h"
#include "widgets/arraygrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString gCodigo;
double gEditorMs = 0, gEditorCpuMs = 0, gLecturasMs = 0;

QString uno(const QString& sql) {
    db::Recordset rs;
    clsDBAdmin::EjecutarConsulta(gcnBD, sql, rs, 1);
    return rs.isOpen() && !rs.Eof() ? rs.Fields(0).text().trimmed() : QString();
}

// The folder opened, and one assembled article of 20 components in 6 warehouses.
bool preparar(const QString& carpeta) {
    db::setApplicationFolder(carpeta);
    gsConexion = QStringLiteral("Provider=SQLOLEDB.1;User ID=kordalmen;Password=;Initial Catalog=Kordalmen;"
                                "Data Source=(embedded)");
    if (!clsDBAdmin::AbrirBD(gcnBD, gsConexion)) return false;
    gCodigo = uno("Select top 1 cCodArtic From ArticuloEnsamblado Order by cCodArtic");
    clsDBAdmin::EjecutarSentencia(gcnBD, "DELETE FROM articuloensamblado WHERE ccodartic='" + gCodigo + "'", 1);
    db::Recordset rs;
    clsDBAdmin::EjecutarConsulta(gcnBD, "Select top 20 cCodArtic, cUndSalida From Articulo Where bSwEnsamb=0 and "
                                        "cCodLinea<>'000' Order by cCodArtic", rs, 1);
    for (; !rs.Eof(); rs.MoveNext())
        clsDBAdmin::EjecutarSentencia(gcnBD, "dbo.ZTKMAntArticuloEnsamblado 0, '" + gCodigo + "', '" +
                                                 rs.Fields(0).text().trimmed() + "', '1.5', '" +
                                                 rs.Fields(1).text().trimmed() + "', '1.5', 1, '', '0'", 1);
    db::Recordset alm;
    clsDBAdmin::EjecutarConsulta(gcnBD, "Select top 6 cCodAlmac From Almacen Order by cCodAlmac", alm, 1);
    for (; !alm.Eof(); alm.MoveNext())
        clsDBAdmin::EjecutarSentencia(gcnBD, "dbo.ZTKMAntArticuloAlmacen 0, '" + alm.Fields(0).text().trimmed() +
                                                 "', '" + gCodigo + "', '1', '10', '2', '3'", 1);
    std::printf("article %s: %s components, %s warehouses\n", qPrintable(gCodigo),
                qPrintable(uno("Select count(*) From ArticuloEnsamblado Where cCodArtic='" + gCodigo + "'")),
                qPrintable(uno("Select count(*) From ArticuloAlmacen Where cCodArtic='" + gCodigo + "'")));
    return true;
}

void BM_AbrirEditor(benchmark::State& state) {
    for (auto _ : state) {
        frmManArticuloEdit e;
        e.codigo = gCodigo;
        e.Inicio(1);
        benchmark::DoNotOptimize(e.grdReceta->model()->rowCount());
    }
}

// The editor's readings alone: what no window can save on.
void BM_LecturasSinVentana(benchmark::State& state) {
    const QStringList textos{
        "dbo.ZTKListadoUM 0, '', '', '', '', 1", "dbo.ZTKListadoUM 0, '', '', '', '', NULL, 1", "dbo.ZTKListadoUM 1",
        "dbo.ZTKListadoMoneda 0", "Select * from TipoItem where cIdTipItm <> '00'",
        "Select * from LugarDespacho where nActivo=1", "listar_validaciones_canje_cumpleaños",
        "dbo.ZTKListadoArticulo 1, '" + gCodigo + "'", "dbo.ZTKListadoArticulo 2, '" + gCodigo + "'",
        "dbo.ZTKListadoArticulo 3, '" + gCodigo + "'", "dbo.ZTKListadoArticulo 4, '" + gCodigo + "'",
        "dbo.ZTKListadoArticulo 5, '" + gCodigo + "'", "dbo.ZTKListadoArticulo 6, '" + gCodigo + "'",
        "usp_sel_Listado_PrecioCompraxArticulo  '" + gCodigo + "' "};
    for (auto _ : state)
        for (const QString& t : textos) {
            db::Recordset rs;
            clsDBAdmin::EjecutarConsulta(gcnBD, t, rs, 1);
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) benchmark::DoNotOptimize(rs.Fields(0).Value());
        }
}

// Keeps the mean time of each benchmark for the closing lines.
class Informe : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double ms = r.GetAdjustedRealTime() / 1e6;  // the runs are in nanoseconds
            if (r.benchmark_name().rfind("BM_AbrirEditor", 0) == 0) {
                gEditorMs = ms;
                gEditorCpuMs = r.GetAdjustedCPUTime() / 1e6;
            }
            if (r.benchmark_name().rfind("BM_LecturasSinVentana", 0) == 0) gLecturasMs = ms;
        }
    }
};

}  // namespace

BENCHMARK(BM_AbrirEditor)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LecturasSinVentana)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    engine::registerAllProcedures();
    if (!engine::findProcedure(engine::Database::Main, "ZTKListadoArticulo")) {
        std::printf("the article procedures are not registered: nothing to measure\n");
        return 0;
    }
    // Boxes would wait for a person: they are answered at once and counted.
    int cajas = 0;
    seams::setMessageHandler([&cajas](const MsgRequest&) {
        ++cajas;
        return MsgAnswer::Ok;
    });
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    CrearCarpetaDemo(dir.path().toStdString());
    struct Figura {
        QString carpeta;
        double editor = 0, editorCpu = 0, lecturas = 0;
    };
    std::vector<Figura> figuras{{dir.path()}};
    if (const char* grande = std::getenv("KDM_BENCH_HOME")) figuras.push_back({QString::fromLocal8Bit(grande)});
    for (Figura& f : figuras) {
        if (!preparar(f.carpeta)) return 1;
        Informe informe;
        benchmark::RunSpecifiedBenchmarks(&informe);
        f.editor = gEditorMs;
        f.editorCpu = gEditorCpuMs;
        f.lecturas = gLecturasMs;
        clsDBAdmin::CerrarBD(gcnBD);
    }
    std::printf("\n");
    for (const Figura& f : figuras)
        std::printf("%s: opening the article editor, filled: %.2f ms (CPU %.2f ms; goal <= 50 ms); its readings "
                    "without a window: %.2f ms\n",
                    qPrintable(f.carpeta), f.editor, f.editorCpu, f.lecturas);
    std::printf("message boxes: %d; load: %s\n", cajas, cargaMaquina().c_str());
    return 0;
}
