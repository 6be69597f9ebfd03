#pragma once
// Queries of the search control and dialog: run on a connection of their own,
// opened from a connection text (gsConexion), never on the shared one.
#include "db/recordset.h"
#include "widgets/tablemodel.h"

#include <QString>

namespace lookup {

// Opens the connection, reads the whole result set of sql with its @names
// bound to params (detached) and closes the connection again. Throws db::Error.
db::Recordset AbrirConsultaPropia(const QString& conexion, const QString& sql, const db::NamedValues& params = {});

// Every row of a recordset as the grids show them (values keep their type).
widgets::TableData aTabla(const db::Recordset& rs);

}  // namespace lookup
