#include "exportarexcel.h"

#include "db/value.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>

namespace lookup {

namespace {
AbridorArchivo g_abridor;

lxw_datetime aFechaExcel(const QDateTime& d) {
    lxw_datetime t{};
    t.year = d.date().year();
    t.month = d.date().month();
    t.day = d.date().day();
    t.hour = d.time().hour();
    t.min = d.time().minute();
    t.sec = d.time().second();
    return t;
}
}  // namespace

bool ExportarHojaCalculo(const QString& ruta, const QString& titulo, const widgets::TableModel& lista,
                         int filaInicial, QString* error) {
    const QString temporal = ruta + QStringLiteral(".part");
    QFile::remove(temporal);
    const QByteArray path = QFile::encodeName(temporal);
    lxw_workbook* wb = workbook_new(path.constData());
    if (!wb) {
        if (error) *error = QStringLiteral("No se pudo crear el archivo ") + ruta;
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);

    lxw_format* fTitulo = workbook_add_format(wb);
    format_set_font_name(fTitulo, "Arial");
    format_set_font_size(fTitulo, 12);
    format_set_bold(fTitulo);
    lxw_format* fCabecera = workbook_add_format(wb);
    format_set_bold(fCabecera);
    lxw_format* fFecha = workbook_add_format(wb);
    format_set_num_format(fFecha, "dd/mm/yyyy");
    lxw_format* fFechaHora = workbook_add_format(wb);
    format_set_num_format(fFechaHora, "dd/mm/yyyy hh:mm:ss");

    worksheet_write_string(ws, 0, 0, titulo.toUtf8().constData(), fTitulo);

    const int columnas = lista.columnCount();
    std::vector<int> ancho(size_t(std::max(columnas, 0)), 0);
    for (int c = 0; c < columnas; ++c) {
        const QString nombre = lista.fieldName(c);
        worksheet_write_string(ws, 2, lxw_col_t(c), nombre.toUtf8().constData(), fCabecera);
        ancho[size_t(c)] = int(nombre.size());
    }
    for (int r = std::max(filaInicial, 0); r < lista.rowCount(); ++r) {
        const lxw_row_t fila = lxw_row_t(3 + r);  // row 3 + position (1-based), 0-based here
        for (int c = 0; c < columnas; ++c) {
            const QVariant v = lista.value(r, c);
            const QString texto = widgets::textoValor(v);
            ancho[size_t(c)] = std::max(ancho[size_t(c)], int(texto.size()));
            if (!v.isValid() || v.isNull()) continue;
            if (v.metaType() == QMetaType::fromType<engine::Decimal>()) {   // a number cell: Excel holds doubles
                worksheet_write_number(ws, fila, lxw_col_t(c), v.toDouble(), nullptr);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            case QMetaType::Double: case QMetaType::Float:
                worksheet_write_number(ws, fila, lxw_col_t(c), v.toDouble(), nullptr);
                break;
            case QMetaType::QDateTime: case QMetaType::QDate: {
                const QDateTime d = v.toDateTime();
                lxw_datetime t = aFechaExcel(d);
                worksheet_write_datetime(ws, fila, lxw_col_t(c), &t,
                                         d.time() == QTime(0, 0) ? fFecha : fFechaHora);
                break;
            }
            default:
                worksheet_write_string(ws, fila, lxw_col_t(c), texto.toUtf8().constData(), nullptr);
            }
        }
    }
    // Fitted columns: the widest text of each column, the caption in A1 aside.
    for (int c = 0; c < columnas; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(255.0, ancho[size_t(c)] * 1.1 + 2), nullptr);

    worksheet_set_portrait(ws);
    worksheet_set_paper(ws, 1);
    worksheet_set_margins(ws, 0.5, 0.25, 0.5, 0.25);
    lxw_header_footer_options margen{};
    margen.margin = 0.25;
    worksheet_set_header_opt(ws, "", &margen);
    worksheet_set_footer_opt(ws, "", &margen);
    worksheet_fit_to_pages(ws, 1, 1);

    lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temporal);
        if (error) *error = QStringLiteral("No se pudo grabar ") + ruta + QStringLiteral(": ") +
                            QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QFile::remove(ruta);
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        if (error) *error = QStringLiteral("No se pudo grabar ") + ruta;
        return false;
    }
    return true;
}

QString RutaExportacion(const QString& carpetaAplicacion) {
    QDir dir(carpetaAplicacion);
    dir.mkpath(QStringLiteral("Temp"));
    const QString base = QStringLiteral("Busqueda_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    QString ruta = dir.filePath(QStringLiteral("Temp/") + base + QStringLiteral(".xlsx"));
    for (int n = 1; QFile::exists(ruta); ++n)
        ruta = dir.filePath(QStringLiteral("Temp/%1_%2.xlsx").arg(base).arg(n));
    return ruta;
}

void setAbridorArchivo(AbridorArchivo f) { g_abridor = std::move(f); }

bool AbrirArchivo(const QString& ruta) {
    if (g_abridor) return g_abridor(ruta);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace lookup
