/*
 * Builds the stock-balances window: frames for all lines or one and all warehouses or one, a date
 * range, and boxes for discontinued articles and text mode. Filtros gathers the widget state into
 * a FiltrosSaldos. Generar validates it with ValidarSaldos and runs SqlSaldos. It then either
 * sends a plain-text listing to the text sink or prints rptSaldos through cMANReporte. The sink is
 * one static function shared by every window, and setImpresoraTexto replaces it.
 */
#include "frmRptSaldos.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/sqltext.h"
#include "reports/ListadoTexto.h"
#include "reports/cMANReporte.h"
#include "widgets/codecombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rptkardex {

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }

// The default printer in a fixed-pitch font of 8 points.
void imprimirEnImpresora(const QStringList& lineas) {
    QPrinter impresora;
    reports::ImprimirTexto(impresora, lineas);
}
// The function-local static is set on first use, and it is returned by reference so that
// setImpresoraTexto can overwrite it for all windows.
std::function<void(const QStringList&)>& impresoraTexto() {
    static std::function<void(const QStringList&)> f = imprimirEnImpresora;
    return f;
}

// Shows the text column and keeps the code column, both trimmed, and ends with no selection; query
// errors propagate to the caller.
void llenar(widgets::CodeCombo* combo, const QString& sql, int columnaCodigo, int columnaTexto) {
    combo->limpiar();
    db::Recordset rs = AbrirRecordsetEstatico(sql, gcnBD);
    for (; !rs.Eof(); rs.MoveNext())
        combo->agregar(ValorTexto(rs.Fields(columnaTexto)).trimmed(), ValorTexto(rs.Fields(columnaCodigo)).trimmed());
    combo->setCurrentIndex(-1);
}
}  // namespace

void frmRptSaldos::setImpresoraTexto(std::function<void(const QStringList&)> imprimir) {
    // An empty function restores the real printer, so a test can reset the sink by passing an
    // empty one.
    impresoraTexto() = imprimir ? std::move(imprimir) : imprimirEnImpresora;
}

frmRptSaldos::frmRptSaldos() : BaseInforme(t("frmRptSaldos"), t("Informe de Saldos de Productos X Familia")) {
    auto* nota = new QLabel(t("Solo se consideran los productos con Control de Stock"), this);
    nota->setStyleSheet(QStringLiteral("color: blue"));
    lstLinea = new widgets::CodeCombo(this);
    auto* linea = marcoEleccion(t("Filtro de Linea"), t("Todas las Lineas"), t("Linea:"), optLinTodas, optLinea, lstLinea);
    lstAlmacen = new widgets::CodeCombo(this);
    auto* almacen =
        marcoEleccion(t("Filtro de Almacenes"), t("Todos los Almacenes"), t("Almacen:"), optAlmTodos, optAlmacen, lstAlmacen);
    auto* fechas = new QGroupBox(t("Filtro de Fechas"), this);
    const QDate hoy = QDate::currentDate();
    // The range starts one month back, and QDate clamps the day: from the 31st of a month
    // following a 30-day month, the start is the 30th.
    dtpFechaInicio = new QDateEdit(hoy.addMonths(-1), fechas);
    dtpFechaFin = new QDateEdit(hoy, fechas);
    for (QDateEdit* e : {dtpFechaInicio, dtpFechaFin}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    auto* gf = new QHBoxLayout(fechas);
    gf->addWidget(new QLabel(t("Fecha de Inicio:"), fechas));
    gf->addWidget(dtpFechaInicio);
    gf->addWidget(new QLabel(t("Fecha de Fin:"), fechas));
    gf->addWidget(dtpFechaFin);
    chkDescontinuados = new QCheckBox(t("Inc. Descontinuados"), this);
    chkModoTexto = new QCheckBox(t("Imprimir Modo Texto"), this);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(nota);
    todo->addWidget(linea);
    todo->addWidget(almacen);
    todo->addWidget(fechas);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDescontinuados);
    checks->addWidget(chkModoTexto);
    checks->addStretch();
    todo->addLayout(checks);
    todo->addLayout(filaBotones());
    txtCodigo->setVisible(false);
    cmdBuscarArticulo->setVisible(false);
    txtNombre->setVisible(false);

    // Each combo is enabled only while its specific option is checked. Choosing all warehouses
    // also clears the warehouse selection, while the line selection is kept. The lambda runs on
    // every toggle of the four buttons and once after loading.
    const auto habilitar = [this] {
        lstLinea->setEnabled(optLinea->isChecked());
        lstAlmacen->setEnabled(optAlmacen->isChecked());
        if (optAlmTodos->isChecked()) lstAlmacen->setCurrentIndex(-1);
    };
    for (QRadioButton* o : {optLinTodas, optLinea, optAlmTodos, optAlmacen}) connect(o, &QRadioButton::toggled, this, habilitar);
    // Both loads share one try, so if the lines fail the warehouses are not loaded either.
    try {
        llenar(lstLinea, SqlLineasLista(), 0, 1);
        llenar(lstAlmacen, SqlAlmacenesConCodigo(), 0, 1);
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
    habilitar();
}

FiltrosSaldos frmRptSaldos::Filtros() const {
    FiltrosSaldos f;
    // With no entry selected the text is sent empty rather than whatever the combo displays.
    f.linea = {optLinea->isChecked(), lstLinea->codigoActual(), lstLinea->currentIndex() >= 0 ? lstLinea->currentText() : QString()};
    f.almacen = {optAlmacen->isChecked(), lstAlmacen->codigoActual(),
                 lstAlmacen->currentIndex() >= 0 ? lstAlmacen->currentText() : QString()};
    f.inicio = dtpFechaInicio->date();
    f.fin = dtpFechaFin->date();
    f.incDescontinuados = chkDescontinuados->isChecked();
    f.modoTexto = chkModoTexto->isChecked();
    return f;
}

void frmRptSaldos::Generar() {
    const FiltrosSaldos f = Filtros();
    const QString problema = ValidarSaldos(f);
    if (!problema.isEmpty()) return avisar(problema);
    // The balances query is built with gsPersonalId, not gsUsuario.
    ejecutar(SqlSaldos(f, gsPersonalId), [&](db::Recordset& rs) {
        if (f.modoTexto) {
            // The print header is loaded before gasCabecera is handed to the text listing.
            CargarCabeceraImpresion();
            impresoraTexto()(reports::ListadoSaldosTexto(gasCabecera, f.inicio, f.fin,
                                                          f.almacen.elegido ? f.almacen.texto.trimmed() : QString(), rs));
            return;
        }
        reports::cMANReporte runner;
        // AlmacenSaldos(f) is the one extra parameter given to rptSaldos.
        runner.Imprimir_Reporte(QStringLiteral("rptSaldos"), rs, QStringLiteral("rptSaldos"), QStringLiteral("rptSaldos"),
                                1, 9, true, {AlmacenSaldos(f)});
    });
}

}  // namespace rptkardex
