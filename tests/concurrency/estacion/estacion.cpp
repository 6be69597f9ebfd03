// One station of the concurrency test: opens the folder's main database with
// the given connection text, waits until HOME/go exists (so every station
// starts at once), then saves N goods receipts and N goods issues through the
// program's own save path, alternating, on two articles of warehouse 06.
// Station s receives s+1 units of each article and issues 1. Prints
// "I <code>" / "S <code>" per saved document; any failure ends it with exit 1.
#include "almacen/MovimientoRegistro.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/seams.h"
#include "db/error.h"
#include "procedures/procedures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

using almacen::CabeceraMovimiento;
using almacen::LineaMovimiento;
using engine::Decimal;

CabeceraMovimiento cabecera(int tipMov, const char* transaccion, const Decimal& total) {
    CabeceraMovimiento c;
    c.tipMov = tipMov;
    c.fechaRegistro = QDateTime::currentDateTime();
    c.fechaMovimiento = c.fechaRegistro;
    c.almacen = QStringLiteral("06");
    c.transaccion = QLatin1String(transaccion);
    c.tipoItem = QStringLiteral("01");
    c.responsable = QStringLiteral("000001");
    c.moneda = QStringLiteral("N");
    c.total = total;
    return c;
}

LineaMovimiento linea(int item, const char* art, const Decimal& cantidad, const Decimal& costo) {
    LineaMovimiento l;
    l.item = item;
    l.articulo = QLatin1String(art);
    l.unidad = l.unidadEquiv = QStringLiteral("001");
    l.cantidad = l.cantidadEquiv = cantidad;
    l.costo = l.precio = costo;
    return l;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "uso: kdm_estacion CARPETA CONEXION N ESTACION\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    const int n = std::atoi(argv[3]), estacion = std::atoi(argv[4]);
    engine::registerAllProcedures();
    seams::setMessageHandler([](const MsgRequest& r) {
        std::fprintf(stderr, "mensaje: %s\n", qPrintable(r.text));
        return MsgAnswer::Ok;
    });
    db::setApplicationFolder(home);
    try {
        gcnBD.Open(QString::fromLocal8Bit(argv[2]));
        while (!QFileInfo::exists(home + QStringLiteral("/go"))) QThread::msleep(5);
        const Decimal recibida = Decimal::fromInt(estacion + 1), uno = Decimal::fromInt(1);
        for (int i = 0; i < n; ++i) {
            const Decimal costo = *Decimal::parse(std::to_string(100 + estacion * 10 + i % 7) + ".25");
            const std::vector<LineaMovimiento> entra = {linea(1, "000116", recibida, costo),
                                                        linea(2, "000117", recibida, costo)};
            const QString ingreso = almacen::guardarIngreso(gcnBD, 0, cabecera(1, "01", Decimal::multiply(costo, recibida + recibida)),
                                                            entra, {}, [] { return SiguienteCodigo(3); });
            std::printf("I %s\n", qPrintable(ingreso));
            const std::vector<LineaMovimiento> sale = {linea(1, "000116", uno, costo), linea(2, "000117", uno, costo)};
            const QString salida = almacen::guardarSalida(gcnBD, 0, cabecera(2, "13", costo + costo), sale,
                                                          [] { return SiguienteCodigo(4); });
            std::printf("S %s\n", qPrintable(salida));
            std::fflush(stdout);
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "estación %d: error %d: %s\n", estacion, e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "estación %d: %s\n", estacion, e.what());
        return 1;
    }
    return 0;
}
