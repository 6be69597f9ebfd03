#include "consulta.h"

#include "db/connection.h"

namespace lookup {

db::Recordset AbrirConsultaPropia(const QString& conexion, const QString& sql, const db::NamedValues& params) {
    db::Connection cn;
    cn.SetCursorLocation(db::Connection::adUseClient);
    cn.Open(conexion);
    db::Recordset rs;
    try {
        rs.Open(sql, cn, params);
    } catch (...) {
        cn.Close();
        throw;
    }
    cn.Close();
    return rs;
}

widgets::TableData aTabla(const db::Recordset& rs) {
    widgets::TableData t;
    if (!rs.isOpen()) return t;
    t.columns = rs.fieldNames();
    const int n = rs.RecordCount(), cols = rs.FieldCount();
    t.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVector<QVariant> row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) row << rs.valueAt(r, c).toVariant();
        t.rows << row;
    }
    return t;
}

}  // namespace lookup
