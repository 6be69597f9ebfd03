#pragma once
// A report definition: what a report prints, as data read from a small text
// file (one directive a line). Example:
//
//   titulo "Informe de Saldos"
//   papel A4
//   orientacion vertical          # or horizontal
//   margenes 12                   # millimetres
//   fuente 8                      # points; "fuente 8 mono" for a fixed-pitch font
//   cabecera si                   # the print header lines at the top of each page
//   parametro Almacen             # parameter fields, filled by position
//   linea "Almacén: {?Almacen}"   # page header lines under the title
//   seleccion {ado.bFlagDesc} = False
//   grupo {ado.cCodLinea} titulo "Línea {ado.cCodLinea}" pie "Total línea"
//   columna "Código" {ado.cCodidart} ancho 22
//   columna "Saldo" {ado.a} + {ado.b} - {ado.c} ancho 24 numero "#,##0.00" total suma
//   total "Total general"         # the report's totals; none without it
//
// "total ultimo" shows a group's last value (a closing balance); a group
// around it, and the report, show the sum of the closings inside.
//
// Texts may hold {ado.<column>}, {?<parameter>}, {pagina}, {paginas},
// {fecha}, {usuario} and {titulo}.
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace reports {

// Error numbers the runner shows as the message box title.
enum NumeroError : int {
    kErrDefinicion = 20501,   // the definition text is malformed or missing
    kErrCampos = 20502,       // it uses columns the rows do not carry
    kErrParametro = 20503,    // more values than parameter fields
    kErrArchivo = 20504,      // the report file cannot be written or read
    kErrFormula = 20515,      // a selection formula that does not parse
};

class ErrorReporte : public std::runtime_error {
public:
    ErrorReporte(int numero, const QString& descripcion)
        : std::runtime_error(descripcion.toStdString()), numero_(numero), descripcion_(descripcion) {}
    int numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }

private:
    int numero_;
    QString descripcion_;
};

enum class Total { Ninguno, Suma, Cuenta, Ultimo };
enum class Alineacion { Automatica, Izquierda, Derecha, Centro };

// A column's value: one field, a text with fields in it, or fields added and
// subtracted (a Null counts as 0).
struct Fuente {
    QString plantilla;              // text form; empty when it is a sum of fields
    QStringList campos;             // the fields of a sum, in order
    std::vector<int> signos;        // +1 or -1 for each field
    bool esCampoUnico() const { return plantilla.isEmpty() && campos.size() == 1 && signos[0] > 0; }
};

struct Columna {
    QString titulo;
    Fuente fuente;
    double anchoMm = 20;
    QString formatoNumero;          // "#,##0.00"; empty: not a number column unless the value is one
    QString formatoFecha;           // "dd/MM/yyyy" when empty
    Total total = Total::Ninguno;
    bool acumulado = false;         // shows the running sum within the innermost group
    Alineacion alineacion = Alineacion::Automatica;
};

struct Grupo {
    QString campo;                  // the rows change group where this field changes
    QString titulo;                 // group header text
    QString pie;                    // group footer label (empty: no footer)
};

enum class Orientacion { Vertical = 1, Horizontal = 2 };

struct Definicion {
    QString nombre;
    QString titulo;
    int papel = 9;                  // paper code: 9 A4, 1 Letter, 5 Legal, 8 A3, 11 A5
    Orientacion orientacion = Orientacion::Vertical;
    double margenMm = 12;
    double puntos = 8;              // body font size
    bool monoespaciada = false;
    bool cabecera = false;
    QStringList parametros;
    QStringList lineas;
    QString seleccion;
    std::vector<Grupo> grupos;      // outermost first
    std::vector<Columna> columnas;
    QString totalGeneral;           // label of the grand totals; empty: none
    QString texto;                  // the text it was read from

    bool tieneTotales() const;
    // Width of the printable area in millimetres for the paper and orientation.
    double anchoUtilMm() const;
    // Every {ado.} field the definition uses, once each, in first-use order.
    QStringList camposUsados() const;
    // Throws kErrCampos naming each used field missing from `columnas`
    // (case-insensitive).
    void validarCampos(const QStringList& columnasFilas) const;
};

// Reads a definition; throws kErrDefinicion naming the line and what is wrong.
Definicion leerDefinicion(const QString& texto, const QString& nombre = {});
// A definition built into the program (":/reportes/<nombre>.rep").
Definicion cargarDefinicion(const QString& nombre);
// The names of the built-in definitions.
QStringList definicionesIncluidas();

// Position of a name in a list, ignoring case; -1 when missing.
int indiceDe(const QStringList& lista, const QString& nombre);
// {ado.X} fields of a text, in order.
QStringList camposDeTexto(const QString& texto);
// {?X} parameters of a text, in order.
QStringList parametrosDeTexto(const QString& texto);

}  // namespace reports
