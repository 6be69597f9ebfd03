/*
 * Reads one receipt or issue document with a single joined query, turns it into 40-column text
 * lines and paints those lines into a print preview. leerTicket takes the header fields from the
 * first row and one DatosTicket::Linea from each row. lineasTicket adds the centred print header,
 * the title, the document data and one line per item. imprimirTicket draws the list in a
 * fixed-pitch font, page by page, and sends it to the default printer, or to a PDF file in the
 * temp folder when no printer is installed. textoTicket joins the same list with CR LF.
 */
#include "TicketAlmacen.h"

#include "core/seams.h"
#include "db/recordset.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace almacen {

namespace {

// Ticket width in columns, used to centre the header lines; the rule below is 39 dashes.
constexpr int kAncho = 40;
const QString kRegla = QString(39, QLatin1Char('-'));

// The document's data and lines; the type and code travel as parameters.
constexpr const char* kSqlTicket =
    "SELECT C.CCODMOVAL,C.NTIPMOV,C.CIDTIPTRA, TRANSACCION=Case C.nTipMov "
    "WHEN '1' THEN  'Ingreso x '+ (SELECT CDSCTRANS FROM TIPOTRANSACCION WHERE CIDTIPTRA=C.CIDTIPTRA AND "
    "NPROCEDEN=C.NTIPMOV) "
    "WHEN '2' THEN  'Salida x '+ (SELECT CDSCTRANS FROM TIPOTRANSACCION WHERE CIDTIPTRA=C.CIDTIPTRA AND "
    "NPROCEDEN=C.NTIPMOV) "
    "END,C.DTFECHMOV,C.CCODALMAC, ALMACEN=(SELECT VDSCALMAC FROM ALMACEN WHERE CCODALMAC=C.CCODALMAC), "
    "C.CCODALMAC2,ALMACENDESTINO=(SELECT VDSCALMAC FROM ALMACEN WHERE CCODALMAC=C.CCODALMAC2), "
    "C.CUSRRESPO, D.CCODIDART,ARTICULO=(SELECT VDSCARTCT FROM ARTICULO WHERE CCODARTIC=D.CCODIDART), "
    "D.CUNDMEDID,UNDMED=(SELECT VDSCCRTA FROM UNIDADMEDIDA WHERE CUNDMEDID=D.CUNDMEDID), D.NQTDMOVIM "
    "FROM MOVALMACEN C INNER JOIN MOVALMACEND D ON C.NTIPMOV=D.NTIPMOV AND C.CCODMOVAL=D.CCODMOVAL "
    "WHERE C.NTIPMOV=@tip AND C.CCODMOVAL=@cod ORDER BY D.NNMTITMMV";

// A field of the current row, read by name, as trimmed text.
QString texto(const db::Recordset& rs, const char* campo) {
    return rs[QString::fromLatin1(campo)].Value().toString().trimmed();
}

// Cuts to ancho, then pads with spaces so the next column always starts at the same place:
// "Tornillo" at 16 becomes "Tornillo" plus 8 spaces.
QString ajustado(const QString& s, int ancho) { return s.left(ancho).leftJustified(ancho, QLatin1Char(' ')); }

}  // namespace

DatosTicket leerTicket(db::Connection& cn, int tipMov, const QString& codigo) {
    DatosTicket t;
    db::Recordset rs = cn.Execute(QString::fromLatin1(kSqlTicket), {{"@tip", tipMov}, {"@cod", codigo.trimmed()}});
    // Rows come ordered by item number, and the header fields repeat on every row, so they are
    // taken only while codigo is still empty. A document with no rows leaves codigo empty, which
    // the callers treat as not found.
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        if (t.codigo.isEmpty()) {
            t.tipMov = tipMov;
            t.codigo = texto(rs, "CCODMOVAL");
            t.transaccion = texto(rs, "CIDTIPTRA");
            t.movimiento = texto(rs, "TRANSACCION");
            // The date is kept as the driver's text, untrimmed.
            t.fecha = rs[QStringLiteral("DTFECHMOV")].Value().toString();
            t.almacen = texto(rs, "ALMACEN");
            t.almacenDestino = texto(rs, "ALMACENDESTINO");
        }
        // A decimal quantity is written with its own toString so its digits are kept; any other
        // value uses the generic text.
        const db::Value& q = rs[QStringLiteral("NQTDMOVIM")].Value();
        // When the unit lookup gives nothing, the unit code is printed instead.
        const QString unidad = texto(rs, "UNDMED");
        t.lineas.push_back({texto(rs, "CCODIDART"), texto(rs, "ARTICULO"),
                            unidad.isEmpty() ? texto(rs, "CUNDMEDID") : unidad,
                            q.decimal() ? QString::fromStdString(q.decimal()->toString()) : q.toString()});
    }
    return t;
}

QStringList lineasTicket(const QStringList& cabecera, const DatosTicket& t) {
    QStringList out;
    for (const QString& c : cabecera) {
        if (c.trimmed().isEmpty()) continue;
        // centred on 40 columns: right-aligned in a field of (length + 40) / 2
        const QString l = c.left(kAncho);
        // Example: "ACME" (4 characters) gets a field of (4 + 40) / 2 = 22, so 18 leading spaces.
        out << l.rightJustified((int(l.size()) + kAncho) / 2, QLatin1Char(' '));
    }
    // The title is indented 10 spaces between two rules.
    out << kRegla << QString(10, QLatin1Char(' ')) + QStringLiteral("TICKET DE ALMACEN") << kRegla;
    out << QStringLiteral("MOVIMIENTO: ") + t.movimiento;
    out << QStringLiteral("NRO MOV   : ") + t.codigo;
    out << QStringLiteral("FECHA MOV : ") + t.fecha;
    out << QStringLiteral("ALMACEN   : ") + t.almacen;
    // Only an issue (tipMov 2) with transaction "09" prints the destination warehouse.
    if (t.tipMov == 2 && t.transaccion == QLatin1String("09")) out << QStringLiteral("ALM DEST  : ") + t.almacenDestino;
    out << QString();
    out << QStringLiteral("Codigo      Descripcion   UM  Cantidad");
    out << kRegla;
    // The article code is written as is; the description is cut or padded to 16 and the unit cut
    // to 3 characters.
    for (const DatosTicket::Linea& l : t.lineas)
        out << l.articulo + QStringLiteral("  ") + ajustado(l.descripcion, 16) + QStringLiteral("  ") + l.unidad.left(3) +
                   QStringLiteral("  ") + l.cantidad;
    out << kRegla;
    return out;
}

QString textoTicket(const QStringList& lineas) { return lineas.join(QStringLiteral("\r\n")); }

bool imprimirTicket(QWidget* padre, const QStringList& lineas) {
    // Whether any printer is installed decides between the printer and a PDF file.
    const bool hayImpresora = !QPrinterInfo::availablePrinterNames().isEmpty();
    QPrinter printer(QPrinter::HighResolution);
    if (!hayImpresora) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::temp().filePath(QStringLiteral("ticket_almacen.pdf")));
    }
    QPrintPreviewDialog vista(&printer, padre);
    vista.setWindowTitle(hayImpresora ? QStringLiteral("Ticket de almacén - vista previa")
                                      : QStringLiteral("Ticket de almacén - no hay impresora instalada: "
                                                       "imprimir guarda el ticket como PDF"));
    // The preview can ask for pages more than once (on each refresh and when printing), so the
    // lambda draws from the top every time. lineas is captured by reference, which holds because
    // the dialog runs modally inside this function.
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [&lineas](QPrinter* p) {
        QPainter pintor(p);
        QFont fuente(QStringLiteral("Courier New"), 8);
        fuente.setStyleHint(QFont::TypeWriter);
        pintor.setFont(fuente);
        const QFontMetrics fm(fuente, p);
        const int alto = fm.lineSpacing();
        // Printable height in device pixels at the printer's resolution; y is measured in the same
        // units.
        const int limite = p->pageLayout().paintRectPixels(p->resolution()).height();
        int y = fm.ascent();
        // the text, then two lines of one blank each
        QStringList todo = lineas;
        todo << QStringLiteral(" ") << QStringLiteral(" ");
        for (const QString& l : todo) {
            // The check comes before drawing, so a line whose baseline passed the limit starts the
            // next page, with its baseline at one ascent from the top.
            if (y > limite) {
                p->newPage();
                y = fm.ascent();
            }
            pintor.drawText(0, y, l);
            y += alto;
        }
    });
    // True only when the preview was accepted, that is, when print was pressed.
    return MostrarModal(&vista) == QDialog::Accepted;
}

}  // namespace almacen
