#pragma once
// Spreadsheet export of the search dialog's list: an .xlsx workbook with the
// caption in A1 (Arial 12 bold), the column names in bold in row 3 and each
// data row in row 3 + its position in the list, from the given row to the
// last; columns fitted to their texts; portrait, paper 1, margins left 0.5",
// right, bottom, header and footer 0.25", top 0.5"; one page wide and tall.
#include "widgets/tablemodel.h"

#include <QString>
#include <functional>

namespace lookup {

// Writes the file; false and *error on failure (nothing is left half-written).
bool ExportarHojaCalculo(const QString& ruta, const QString& titulo, const widgets::TableModel& lista,
                         int filaInicial, QString* error);

// A new file name in the application folder's Temp/ (created when missing).
QString RutaExportacion(const QString& carpetaAplicacion);

// Opens a written file with the desktop's spreadsheet application. Tests
// replace it; an empty function restores the desktop's.
using AbridorArchivo = std::function<bool(const QString& ruta)>;
void setAbridorArchivo(AbridorArchivo f);
bool AbrirArchivo(const QString& ruta);

}  // namespace lookup
