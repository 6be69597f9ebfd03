/*
 * Builds the SQL texts behind the goods-receipt list. consultaIngresos turns the filled filters
 * into a WHERE clause and appends it to a fixed select with left outer joins.
 * consultaLineasIngreso returns a line query whose @cod the caller binds. preguntaEliminar formats
 * the delete confirmation. Each typed value is trimmed, passed through ComillaSQL and spliced into
 * the text; blank filters add nothing. The functions share no state.
 */
#include "ListaIngresos.h"

#include "core/sqltext.h"

namespace almacen {

namespace {

// Trimming before quoting keeps blanks typed around a filter value out of the equality and LIKE
// patterns.
QString q(const QString& s) { return ComillaSQL(s.trimmed()); }
// yyyyMMdd is the same layout SQL Server's convert style 112 produces, so the text comparison in
// the movement-date filter lines up with the converted column.
QString fechaSql(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// One expression feeds both the selected responsable column and its filter, so a typed name is
// matched against exactly the text shown: each name part trimmed and joined by single blanks.
const QString kResponsable = QStringLiteral(
    "(RTrim(LTrim(r.Apellido_paterno)) + ' ' + RTrim(LTrim( r.Apellido_materno)) +  ' ' + RTrim(LTrim(r.Nombres)))");

}  // namespace

QString consultaIngresos(const FiltrosIngreso& f) {
    // The fixed first condition keeps only receipts, which lets every optional filter start with
    // AND.
    QString w = QStringLiteral("Where m.nTipMov=1 ");
    auto lleno = [](const QString& s) { return !s.trimmed().isEmpty(); };
    if (lleno(f.serie)) w += " AND left(m.cCodMovAl,3)= '" + q(f.serie) + "'";
    // The number is a suffix match on the code's last seven characters: "15" finds "0000015" but
    // also "0000115".
    if (lleno(f.numero)) w += " and right(m.cCodMovAl,7)  LIKE '%" + q(f.numero) + "'";
    if (lleno(f.centro)) w += " AND c.cnomb_cc LIKE '%" + q(f.centro) + "%'";
    if (lleno(f.oficina)) w += " AND  o.cnombre_ofi like'%" + q(f.oficina) + "%'";
    if (lleno(f.responsable)) w += " AND " + kResponsable + " like'%" + q(f.responsable) + "%'";
    if (lleno(f.proveedor)) w += " AND p.cproveedor_nombre like'%" + q(f.proveedor) + "%'";
    if (lleno(f.ruc)) w += " AND p.cproveedor_ruc like'%" + q(f.ruc) + "%'";
    if (lleno(f.almacen)) w += " AND m.cCodAlmac = '" + q(f.almacen) + "'";
    // By movement date, the date is turned into yyyymmdd text and compared with both ends
    // inclusive.
    if (f.porFechaIngreso)
        w += " And convert(char(8), dtfechMov, 112) between '" + fechaSql(f.desde) + "' and '" + fechaSql(f.hasta) + "'";
    else
        // the whole last day counts: registration dates carry their time
        w += " And m.dtfecharg >= '" + fechaSql(f.desde) + "' And m.dtfecharg < '" + fechaSql(f.hasta.addDays(1)) + "'";
    if (lleno(f.serieDocRef)) w += " AND m.cSerieDocRef = '" + q(f.serieDocRef) + "'";
    if (lleno(f.docRef)) w += " AND m.cDocRefer like'%" + q(f.docRef) + "%'";
    if (lleno(f.serieOC)) w += " AND left(m.cCodOComp,3)= '" + q(f.serieOC) + "'";
    if (lleno(f.numeroOC)) w += " and right(m.cCodOComp,7)  LIKE '%" + q(f.numeroOC) + "'";
    if (lleno(f.tipoDocRef)) w += " AND m.cIdTipDoc = '" + q(f.tipoDocRef) + "'";
    // An article code filter takes precedence over a description filter; either one keeps receipts
    // with at least one line whose article matches.
    if (lleno(f.articuloCodigo))
        w += " AND  m.cCodMovAl in (Select d.cCodMovAl from MovAlmacenD d where  nTipMov=1 and d.cCodidart in "
             "(select  cCodartic From articulo Where cCodCatal like '%" + q(f.articuloCodigo) + "%') ) ";
    else if (lleno(f.articuloDescripcion))
        w += " AND  m.cCodMovAl in (Select d.cCodMovAl from MovAlmacenD d where  nTipMov=1 and d.cCodidart in "
             "(select  cCodartic From articulo Where vDscartic like '%" + q(f.articuloDescripcion) + "%') ) ";
    // Left joins keep receipts whose references are missing, with nulls in the joined columns;
    // only the first 100 rows by descending code come back.
    return "Select top 100 m.*, t.cDscTrans, c.cnomb_cc , p.cproveedor_nombre , p.cproveedor_ruc, o.cnombre_ofi, " +
           kResponsable +
           " as responsable,d.vDscDocmt , a.vDscAlmac From MovAlmacen m "
           "Left outer join TipoTransaccion t  ON  m.cIdTipTra=t.cIdTipTra AND t.nProceden = 1 "
           "Left outer join _Proveedor       p  ON  m.cCodProve = p.cproveedor_id "
           "left outer join usuario        r  ON  m.cUsrRespo = r.Personal_ID "
           "Left outer join TipoDocumento   d  ON  m.cIdTipDoc = d.cIdTipDoc "
           "Left outer join Almacen         a  ON  m.cCodAlmac = a.cCodAlmac "
           "Left outer join PcCosto         c  ON  (m.cCodcosto=c.cccosto  and c.cccosto <> '') "
           "Left outer join MOficinas       o  ON  m.cIdOficin = o.cid_oficina " +
           w + " Order by m.cCodMovAl desc";
}

// Lines come in item order; the brand comes from a subquery, so an article with no brand still
// returns its line with a null MkaArt.
QString consultaLineasIngreso() {
    return QStringLiteral(
        "SELECT d.*, a.cCodCatal as CodArt, a.vDscartic as DscArt, "
        "(Select  m.vDscmarca from Marca m where m.cIdtmarca=a.cIdtmarca ) as MkaArt, "
        "a.vNroParte  as NroParteArt, u.vDscCrta  as UndMedArt FROM MovAlmacend d "
        "LEFT OUTER JOIN articulo a ON d.cCodidart = a.cCodArtic "
        "LEFT OUTER JOIN UnidadMedida U ON d.cUndMedid = u.cUndMedid "
        "Where d.nTipMov=1 AND d.cCodMovAl = @cod Order by d.nNmtItmMv");
}

// "0260000015" becomes "026-0000015" in the question; the carriage return splits the text before
// the number.
QString preguntaEliminar(const QString& codigo) {
    const QString c = codigo.trimmed();
    return QStringLiteral("¿Desea Eliminar la Nota de Ingreso \r       Nro ") + c.left(3) + "-" + c.right(7) +
           QStringLiteral("  ?");
}

}  // namespace almacen
