/*
 * Builds the twelve-month kardex totals window, which holds an end month, a start derived from it,
 * a warehouse and one article. Generar resolves the warehouse description to its code and
 * validates the dates, article name and warehouse. It then runs SqlKardexTotales for the current
 * user and prints rptKardexTotal without a selection formula.
 */
#include "frmRptKardexTotales.h"

#include "ReglasInformesStock.h"

#include "core/globals.h"
#include "reports/cMANReporte.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rptkardex {

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }
}

frmRptKardexTotales::frmRptKardexTotales()
    : BaseInforme(t("frmRptKardexTotales"), t("Informe Kardex por Articulo Totales - KARDEX")) {
    auto* filtros = new QGroupBox(t("Filtros"), this);
    DTPFechaFin = new QDateEdit(QDate::currentDate(), filtros);
    // The start is derived from the end through InicioTotales, eleven months back: an end in May
    // 2024 gives a start in June 2023, twelve months in all.
    dtpFechaInicio = new QDateEdit(InicioTotales(QDate::currentDate()), filtros);
    for (QDateEdit* e : {dtpFechaInicio, DTPFechaFin}) {
        e->setDisplayFormat(QStringLiteral("MM/yyyy"));
        e->setCalendarPopup(true);
    }
    auto* gf = new QHBoxLayout(filtros);
    gf->addWidget(new QLabel(t("Inicio:"), filtros));
    gf->addWidget(dtpFechaInicio);
    gf->addWidget(new QLabel(t("Fin:"), filtros));
    gf->addWidget(DTPFechaFin);
    gf->addStretch();
    auto* almacen = new QGroupBox(t("Filtro de Almacen"), this);
    cboALmacen = new QComboBox(almacen);
    (new QHBoxLayout(almacen))->addWidget(cboALmacen);
    auto* articulo = new QGroupBox(t("Filtro de Articulo"), this);
    (new QHBoxLayout(articulo))->addWidget(filaArticulo());

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(filtros);
    todo->addWidget(almacen);
    todo->addWidget(articulo);
    todo->addLayout(filaBotones());

    // Every change of the end re-derives the start, overwriting any start edited by hand.
    connect(DTPFechaFin, &QDateEdit::dateChanged, this, [this](const QDate& d) { dtpFechaInicio->setDate(InicioTotales(d)); });
    llenarAlmacenes(cboALmacen);
}

void frmRptKardexTotales::Generar() {
    QString almacen;
    // With no warehouse current, the code stays empty and ValidarKardexTotales judges it. A failed
    // lookup is reported and stops the generation.
    if (cboALmacen->currentIndex() >= 0) {
        try {
            almacen = codigoAlmacen(cboALmacen->currentText());
        } catch (const std::exception& e) {
            return avisar(QString::fromUtf8(e.what()));
        }
    }
    const QDate ini = dtpFechaInicio->date(), fin = DTPFechaFin->date();
    // The article's name is what gets validated, while the query uses its internal code.
    const QString problema = ValidarKardexTotales(ini, fin, txtNombre->text(), almacen);
    if (!problema.isEmpty()) return avisar(problema);
    ejecutar(SqlKardexTotales(ini, fin, gsPersonalId, txtCodInterno->text(), almacen), [](db::Recordset& rs) {
        reports::cMANReporte runner;
        runner.Imprimir_Reporte(QStringLiteral("rptKardexTotal"), rs, QStringLiteral("rptKardex_Totales"),
                                QStringLiteral("rptKardex_Totales"), 1, 0, false);
    });
}

}  // namespace rptkardex
