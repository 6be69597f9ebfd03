#pragma once
// What the article list decides without widgets: the listing text from its
// filters, the sort expression a header click gives, and the page buttons.
#include <QString>

namespace articulos {

// The filters of the list, as typed or chosen.
struct FiltrosArticulo {
    QString interno;          // internal code ("" = all)
    QString descripcion;
    int inventariable = -1;   // -1 all, 1 yes, 0 no
    int ensamblado = -1;
    int undCompra = -1;       // unit number, -1 all
    int undVenta = -1;
    QString marca;
    bool incDescontinuado = false;
    QString catalogo;
    QString linea;
    QString subLinea;
    bool operator==(const FiltrosArticulo&) const = default;
};

// Rows per page of the list.
constexpr int kFilasPagina = 50;

// The listing text for one page: form 0 with the thirteen filter values and
// the sort, then the page, its size and the count of matching rows when it is
// known (registros >= 0; otherwise the server counts them). Texts typed by the
// user are quoted with the one helper.
QString TextoListado(const FiltrosArticulo& f, const QString& orden, int pagina, int registros = -1);

// The count of the list's rows, asked of the server once per set of filters:
// the pages and sorts of the same filters reuse it; a search, a save or a
// delete forgets it, so the count shown after them is read again.
class ConteoListado {
public:
    // The count to send with a page of `f`, or -1 to have the server count.
    int conocido(const FiltrosArticulo& f) const { return valido_ && f == filtros_ ? registros_ : -1; }
    void recordar(const FiltrosArticulo& f, int registros) {
        filtros_ = f;
        registros_ = registros;
        valido_ = true;
    }
    void olvidar() { valido_ = false; }

private:
    FiltrosArticulo filtros_;
    int registros_ = 0;
    bool valido_ = false;
};

// Three-digit unit code of a unit number; "" for -1 (all).
QString CodigoUnidad(int numero);

// Six-digit internal code: zero-filled on the left, "" stays "".
QString CodigoInterno(const QString& codigo);

// The sort of the list: a click on column c (1..12) turns the order as the
// list sorts, a second click on the same column descending, a third ascending.
class OrdenListado {
public:
    void click(int columna);
    const QString& expresion() const { return expresion_; }
    const QString& sufijo() const { return sufijo_; }
    int ultimaColumna() const { return ultima_; }

private:
    QString expresion_ = QStringLiteral("cCodCatal");
    QString sufijo_;
    int ultima_ = 0;
};

// The page buttons after a load.
struct BotonesPagina {
    bool primera = false, anterior = false, siguiente = false, ultima = false;
    int pagina = 0;  // shown in the page box
};
BotonesPagina EstadoPaginas(int pagina, int paginas);

// Pages of kFilasPagina rows for a count of rows.
int PaginasDe(int registros);

// The question asked before deleting, and the delete text.
QString PreguntaEliminar(const QString& codigo);
QString TextoEliminar(const QString& codigo);

}  // namespace articulos
