#include "ListadoArticulos.h"

#include "core/sqltext.h"

namespace articulos {

namespace {
const QString kPlantilla = QStringLiteral(
    "Exec ZTKListadoArticulo 0, '$', '$', $, $, $, '$', '$', '$','$', '$', '$', '$', '$', $, $, $");

db::Value SiNo(int valor) { return valor < 0 ? db::Value(QStringLiteral("NULL")) : db::Value(valor ? 1 : 0); }

// The sort of each column: the text before the suffix and the text after it.
struct OrdenColumna {
    const char* antes;
    const char* despues;
};
constexpr OrdenColumna kOrdenes[] = {
    {"cCodArtic", ""},
    {"cCodCatal ", ", vDscartic"},
    {"vDscartic ", ", cCodCatal"},
    {"Linea", ",cCodCatal"},
    {"SubLinea ", " ,linea, cCodCatal"},
    {"Stock", " , linea, cCodCatal"},
    {"bSwActivo", " , cCodCatal"},
    {"bSwInvent ", ", cCodCatal"},
    {"bSwEnsamb", ",cCodCatal"},
    {"cUndSalida ", ", cCodCatal"},
    {"cUndCompr", " , cCodCatal"},
    {"vDscmarca", ", cCodCatal"},
};
}  // namespace

QString CodigoUnidad(int numero) {
    if (numero < 0) return {};
    return (QStringLiteral("000") + QString::number(numero)).right(3);
}

QString CodigoInterno(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return c;
    return RellenarIzquierda(c, 6, QStringLiteral("0"));
}

QString TextoListado(const FiltrosArticulo& f, const QString& orden, int pagina, int registros) {
    auto texto = [](const QString& s) { return db::Value(ComillaSQL(s.trimmed())); };
    return LlenarPlantilla(kPlantilla, {texto(f.interno), texto(f.descripcion), db::Value(QStringLiteral("NULL")),
                                        SiNo(f.inventariable), SiNo(f.ensamblado), CodigoUnidad(f.undCompra),
                                        CodigoUnidad(f.undVenta), texto(f.marca),
                                        QString(f.incDescontinuado ? QStringLiteral("1") : QStringLiteral("0")),
                                        texto(f.catalogo), texto(f.linea), texto(f.subLinea), texto(orden),
                                        db::Value(pagina), db::Value(kFilasPagina),
                                        registros < 0 ? db::Value(QStringLiteral("NULL")) : db::Value(registros)});
}

void OrdenListado::click(int columna) {
    if (columna < 1 || columna > int(std::size(kOrdenes))) return;
    sufijo_ = (sufijo_.isEmpty() && columna == ultima_) ? QStringLiteral(" Desc ") : QString();
    ultima_ = columna;
    const OrdenColumna& o = kOrdenes[columna - 1];
    expresion_ = QString::fromLatin1(o.antes) + sufijo_ + QString::fromLatin1(o.despues);
}

BotonesPagina EstadoPaginas(int pagina, int paginas) {
    BotonesPagina b;
    if (paginas < 1) return b;
    b.primera = b.anterior = pagina > 1;
    b.siguiente = b.ultima = pagina < paginas;
    b.pagina = pagina;
    return b;
}

int PaginasDe(int registros) { return registros <= 0 ? 0 : (registros + kFilasPagina - 1) / kFilasPagina; }

QString PreguntaEliminar(const QString& codigo) {
    return QStringLiteral("¿Desea Eliminar el artículo \r       Nro ") + CodigoInterno(codigo) + QStringLiteral("  ?");
}

QString TextoEliminar(const QString& codigo) {
    return LlenarPlantilla(QStringLiteral("dbo.ZTKMantArticulo 2, '$'"), {CodigoInterno(codigo)});
}

}  // namespace articulos
