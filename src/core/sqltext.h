#pragma once
// Text work the windows repeat when they build SQL: filling "$" templates,
// values to trimmed text, doubling quotes for SQL literals, padding codes,
// one numeric setting from Parametro, the print header lines, file checks.
#include "db/recordset.h"
#include "db/value.h"

#include <QList>
#include <QString>

// Fills each "$" of sTemplate, left to right, with the next value, trimmed
// and not quoted. A Null value becomes the bare word Null, taking with it
// the quotes around '$' or the CONVERT(DATETIME,'$') around it. Fewer values
// than placeholders, or a template over 32,767 characters: the error is shown
// and the result is "".
QString LlenarPlantilla(const QString& sTemplate, const QList<db::Value>& valores);

// Trimmed text form of a value or of a field at its current row; "" for
// Empty and Null.
QString ValorTexto(const db::Value& valor);
QString ValorTexto(const db::Field& campo);
QString ValorTexto(const QString& valor);
QString ValorTexto(const char* valor);

// Text made safe to stand between single quotes in a SQL text: every single
// quote doubled. A value that is blank once trimmed comes back unchanged.
// Use it for anything a user typed that goes into a SQL literal; procedure
// parameters take the text as typed, never this.
QString ComillaSQL(const db::Value& valor);
QString ComillaSQL(const QString& valor);
QString ComillaSQL(const char* valor);

// Pads sTexto on the left with the fill character up to nAncho characters;
// a longer text comes back unchanged, never cut.
QString RellenarIzquierda(const QString& sTexto, int nAncho, const QString& sRelleno = QStringLiteral(" "));

// nmonto1 of Parametro for the code (last row read); 0 without a row or when
// the query fails. A Null nmonto1 throws db::Error.
engine::Decimal ValorParametro(const QString& sCodigo);

// Loads gasCabecera from CABECERA_IMPRESION: one entry per row plus one empty
// entry at the end. Without rows gasCabecera is left as it was.
void CargarCabeceraImpresion();

// True when a file matching the trimmed path (wildcards * and ? allowed in
// the file name) exists; otherwise shows sMensaje, or "Ruta no existe: "
// and the path when its folder cannot be read, and returns false.
bool ExisteArchivo(const db::Value& vRuta, const QString& sMensaje);

// Trimmed text with every run of blanks reduced to one blank.
QString QuitarEspaciosDobles(const QString& sTexto);
