/*
 * One dialog class serves every sales-report member. The constructor builds only the filter frames
 * whose bits are set in the member's definition, then fills their combos from the database. Widget
 * pointers for frames that are not built stay null, which filtros() and llenarCombos test for.
 * Generar reads the widgets into a Filtros, resolves line and sub-line codes for the costs
 * variant, checks the result with Validar, and then either prints the plain-text listing or runs
 * the report query and hands the rows to cMANReporte. The hidden client code and local fields are
 * filled either by a card lookup (BuscarTarjeta) or by the search dialog's callback (recibirOtro).
 */
#include "ReglasVentas.h"
#include "frmRptVentas.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "lineas/frmBuscarClientes.h"
#include "reports/ListadoTexto.h"
#include "reports/cMANReporte.h"
#include "widgets/codecombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rptventas {

namespace {

// Converts a UTF-8 literal to QString; the captions contain accented characters.
QString t(const char* s) { return QString::fromUtf8(s); }

void imprimirEnImpresora(const QStringList& lineas) {
    QPrinter impresora;
    reports::ImprimirTexto(impresora, lineas);
}
// A function-local static holds the current text-printer hook, so all dialogs share it. It starts
// as printing on a default-constructed QPrinter.
std::function<void(const QStringList&)>& impresoraTexto() {
    static std::function<void(const QStringList&)> f = imprimirEnImpresora;
    return f;
}

// A filter box enabled on white, or disabled on grey and cleared.
void activar(QWidget* w, bool on) {
    w->setEnabled(on);
    w->setStyleSheet(on ? QStringLiteral("background-color: white") : QStringLiteral("background-color: #E0E0E0"));
}
void limpiar(QComboBox* c) { c->setCurrentIndex(-1); }

// A frame with "Todos" and a specific option; the specific one enables its controls.
QGroupBox* marco(QWidget* padre, const QString& titulo, const QString& todos, const QString& uno, QRadioButton*& optTodos,
                 QRadioButton*& optUno, QGridLayout*& g) {
    auto* f = new QGroupBox(titulo, padre);
    g = new QGridLayout(f);
    optTodos = new QRadioButton(todos, f);
    optUno = new QRadioButton(uno, f);
    auto* grupo = new QButtonGroup(f);
    grupo->addButton(optTodos);
    grupo->addButton(optUno);
    optTodos->setChecked(true);
    g->addWidget(optTodos, 0, 0);
    g->addWidget(optUno, 1, 0);
    return f;
}

QString texto(db::Recordset& rs, const char* campo) { return ValorTexto(rs.Fields(QString::fromLatin1(campo))); }

}  // namespace

void frmRptVentas::setImpresoraTexto(std::function<void(const QStringList&)> imprimir) {
    // Passing an empty function restores the default printer.
    impresoraTexto() = imprimir ? std::move(imprimir) : imprimirEnImpresora;
}

frmRptVentas::frmRptVentas(Miembro m)
    : BaseInforme(t(Definicion(m).ventana), t(Definicion(m).caption)), miembro_(m) {
    // construir must run before llenarCombos, because llenarCombos fills only the combos that
    // construir created.
    construir();
    llenarCombos();
}

// Tests one bit of the member's filter mask; for example, a mask with kFiltroCaja set makes
// tiene(kFiltroCaja) true.
bool frmRptVentas::tiene(unsigned filtro) const { return (Definicion(miembro_).filtros & filtro) != 0; }

void frmRptVentas::setModo(Miembro m) {
    // Only the cash-box pair can switch: if either the current member or the requested one is not
    // VentasCaja or Descuentos, nothing changes. For example, a Resumen dialog given Descuentos
    // returns here.
    if (miembro_ != Miembro::VentasCaja && miembro_ != Miembro::Descuentos) return;
    if (m != Miembro::VentasCaja && m != Miembro::Descuentos) return;
    miembro_ = m;
    setWindowTitle(t(Definicion(m).caption));
    // In MDI the visible caption belongs to the sub-window frame, so the new title is copied
    // there.
    if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow")) w->setWindowTitle(windowTitle());
}

void frmRptVentas::construir() {
    auto* todo = new QVBoxLayout(this);
    const QDate hoy = QDate::currentDate();

    // dates, months, or year and semester
    auto* fechas = new QGroupBox(t("Filtros"), this);
    auto* gf = new QHBoxLayout(fechas);
    // Semester mode replaces the date edits, leaving dtpInicio and dtpFin null; filtros() tests
    // cboAnio to tell which mode is in use.
    if (tiene(kFiltroSemestre)) {
        cboAnio = new QComboBox(fechas);
        // Offers ten years with the current year first: a current year Y lists Y down to Y-9.
        for (int y = hoy.year(); y > hoy.year() - 10; --y) cboAnio->addItem(QString::number(y));
        cboAnio->setCurrentIndex(0);
        optSemestre1 = new QRadioButton(t("1"), fechas);
        optSemestre2 = new QRadioButton(t("2"), fechas);
        optSemestre1->setChecked(true);
        gf->addWidget(new QLabel(t("Año:"), fechas));
        gf->addWidget(cboAnio);
        gf->addWidget(new QLabel(t("Semestre:"), fechas));
        gf->addWidget(optSemestre1);
        gf->addWidget(optSemestre2);
    } else {
        dtpInicio = new QDateEdit(InicioPorDefecto(miembro_, hoy), fechas);
        dtpFin = new QDateEdit(hoy, fechas);
        for (QDateEdit* e : {dtpInicio, dtpFin}) {
            e->setCalendarPopup(true);
            // Month mode only changes the display; the QDate still carries a day, taken from
            // InicioPorDefecto or today.
            if (tiene(kFiltroMeses)) e->setDisplayFormat(QStringLiteral("MM/yyyy"));
        }
        gf->addWidget(new QLabel(t("Fecha de Inicio:"), fechas));
        gf->addWidget(dtpInicio);
        gf->addWidget(new QLabel(t("Fecha de Fin:"), fechas));
        gf->addWidget(dtpFin);
    }
    gf->addStretch();
    todo->addWidget(fechas);

    QGridLayout* g = nullptr;
    if (tiene(kFiltroLinea)) {
        // The sub-line flag marks the costs variant: it adds a sub-line combo, and its line combo
        // holds plain descriptions rather than description plus code.
        const bool costos = tiene(kFiltroSubLinea);
        auto* f = marco(this, costos ? t("Filtro de Linea") : t("Filtro de Linea:"),
                        costos || miembro_ != Miembro::TotalesProducto ? t("Todas las Lineas") : t("Todas las Lineas:"),
                        t("Linea:"), optLineaTodas, optLinea, g);
        cboLinea = new QComboBox(f);
        g->addWidget(cboLinea, 1, 1);
        activar(cboLinea, false);
        if (costos) {
            cboSubLinea = new QComboBox(f);
            g->addWidget(new QLabel(t("Sub-Linea:"), f), 2, 0);
            g->addWidget(cboSubLinea, 2, 1);
            activar(cboSubLinea, false);
            // activated fires only on a user choice. Index 0 is "TODAS", so Generar's
            // currentIndex() > 0 test treats it as no sub-line. A line with no sub-lines leaves
            // the combo disabled with nothing selected.
            connect(cboLinea, &QComboBox::activated, this, [this] {
                cboSubLinea->clear();
                try {
                    db::Recordset rs = AbrirRecordsetEstatico(SqlSubLineas(cboLinea->currentText()), gcnBD);
                    QStringList subs;
                    for (; !rs.Eof(); rs.MoveNext()) subs << texto(rs, "SubLinea");
                    if (!subs.isEmpty()) cboSubLinea->addItems(QStringList{t("TODAS")} + subs);
                    activar(cboSubLinea, !subs.isEmpty());
                    cboSubLinea->setCurrentIndex(subs.isEmpty() ? -1 : 0);
                } catch (const std::exception& e) {
                    avisar(QString::fromUtf8(e.what()));
                }
            });
        }
        // toggled fires for both on and off, so the line selection is cleared either way and the
        // sub-line combo is emptied and disabled.
        connect(optLinea, &QRadioButton::toggled, this, [this](bool on) {
            activar(cboLinea, on);
            limpiar(cboLinea);
            if (cboSubLinea) {
                cboSubLinea->clear();
                activar(cboSubLinea, false);
            }
        });
        todo->addWidget(f);
    }
    if (tiene(kFiltroArticulo)) {
        auto* f = marco(this, miembro_ == Miembro::Detallado ? t("Artículo Incluido en los Detalles") : t("Filtro Artículo"),
                        t("Todos"), t("Artículo:"), optArtTodos, optArt, g);
        g->addWidget(filaArticulo(), 1, 1);
        const auto aplicar = [this](bool on) {
            for (QWidget* w : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cmdBuscarArticulo)}) w->setEnabled(on);
            activar(txtCodigo, on);
            txtCodigo->clear();
            txtNombre->clear();
            txtCodInterno->clear();
        };
        // Called once at construction, so the article row starts disabled and empty until the
        // specific option is chosen.
        aplicar(false);
        connect(optArt, &QRadioButton::toggled, this, aplicar);
        todo->addWidget(f);
    }
    if (tiene(kFiltroCaja)) {
        auto* f = marco(this, t("Filtro Caja"), t("Todos"), t("Caja Nro:"), optCajaTodos, optCaja, g);
        cboCaja = new QComboBox(f);
        g->addWidget(cboCaja, 1, 1);
        activar(cboCaja, false);
        connect(optCaja, &QRadioButton::toggled, this, [this](bool on) {
            activar(cboCaja, on);
            limpiar(cboCaja);
        });
        todo->addWidget(f);
    }
    if (tiene(kFiltroTipoItem)) {
        auto* f = new QGroupBox(t("Filtro Tipo de Item"), this);
        auto* h = new QHBoxLayout(f);
        optItemTodos = new QRadioButton(t("Todos"), f);
        optItemEnsamblado = new QRadioButton(t("Ensamblado"), f);
        optItemEstandar = new QRadioButton(t("Estandar"), f);
        optItemTodos->setChecked(true);
        for (QRadioButton* r : {optItemTodos, optItemEnsamblado, optItemEstandar}) h->addWidget(r);
        todo->addWidget(f);
    }
    if (tiene(kFiltroTipoDoc) || tiene(kFiltroTipoDocVenta)) {
        const bool venta = tiene(kFiltroTipoDocVenta);
        auto* f = marco(this, venta ? t("Tipos de documento") : t("Filtro Tipo de Documento"),
                        venta ? t("Todos ") : t("Todos"), venta ? t("Tipo de documento") : t("Tipo de Documento:"),
                        optDocTodos, optDoc, g);
        cboDoc = new widgets::CodeCombo(f);
        g->addWidget(cboDoc, 1, 1);
        activar(cboDoc, false);
        if (tiene(kFiltroModoTexto)) {
            chkModoTexto = new QCheckBox(t("Imprimir Modo Texto"), f);
            g->addWidget(chkModoTexto, 2, 0, 1, 2);
        }
        if (tiene(kFiltroRango)) {
            chkRangos = new QCheckBox(t("Seleccionar Rangos"), f);
            auto* rango = new QGroupBox(t("Entre los siguientes rangos"), f);
            auto* hr = new QHBoxLayout(rango);
            txtDesde = new QLineEdit(rango);
            txtHasta = new QLineEdit(rango);
            // Only Resumen limits the range boxes to digits; the pattern also accepts an empty
            // box.
            if (miembro_ == Miembro::Resumen)
                for (QLineEdit* e : {txtDesde, txtHasta})
                    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            hr->addWidget(new QLabel(t("Desde"), rango));
            hr->addWidget(txtDesde);
            hr->addWidget(new QLabel(t("Hasta"), rango));
            hr->addWidget(txtHasta);
            g->addWidget(chkRangos, 2, 0, 1, 2);
            g->addWidget(rango, 3, 0, 1, 2);
            // The range checkbox stays disabled until a specific document type is chosen;
            // elegirDocumento enables it.
            chkRangos->setEnabled(false);
            activar(txtDesde, false);
            activar(txtHasta, false);
            // A range replaces the date filter, so the dates are disabled while it is ticked. This
            // uses the date edits without a null check, so a member with kFiltroRango must not
            // also use kFiltroSemestre.
            connect(chkRangos, &QCheckBox::toggled, this, [this](bool on) {
                activar(txtDesde, on);
                activar(txtHasta, on);
                dtpInicio->setEnabled(!on);
                dtpFin->setEnabled(!on);
            });
        }
        connect(optDoc, &QRadioButton::toggled, this, [this](bool on) { elegirDocumento(on); });
        todo->addWidget(f);
    }
    if (tiene(kFiltroTipoCliente)) {
        fraTipoCliente = marco(this, t("Filtro Tipo de Cliente"), t("Todos"), t("Tipo:"), optTipoCliTodos, optTipoCli, g);
        cboTipoCli = new widgets::CodeCombo(fraTipoCliente);
        g->addWidget(cboTipoCli, 1, 1);
        activar(cboTipoCli, false);
        connect(optTipoCli, &QRadioButton::toggled, this, [this](bool on) {
            activar(cboTipoCli, on);
            limpiar(cboTipoCli);
            if (on && optCliTodos) optCliTodos->setChecked(true);
        });
        todo->addWidget(fraTipoCliente);
    }
    if (tiene(kFiltroCliente)) {
        fraCliente = marco(this, t("Filtro Cliente"), t("Todos"), t("Cliente:"), optCliTodos, optCli, g);
        txtTarjeta = new QLineEdit(fraCliente);
        cmdBuscarCliente = new QToolButton(fraCliente);
        cmdBuscarCliente->setText(QStringLiteral("..."));
        txtNombreCliente = new QLineEdit(fraCliente);
        txtNombreCliente->setReadOnly(true);
        txtCodCliente = new QLineEdit(fraCliente);
        // The hidden code and local fields are filled by BuscarTarjeta or recibirOtro and are read
        // by filtros().
        txtCodCliente->setVisible(false);
        txtLocal = new QLineEdit(fraCliente);
        txtLocal->setVisible(false);
        auto* h = new QHBoxLayout;
        h->addWidget(txtTarjeta);
        h->addWidget(cmdBuscarCliente);
        h->addWidget(txtNombreCliente, 1);
        g->addLayout(h, 1, 1);
        const auto aplicar = [this](bool on) {
            txtTarjeta->setReadOnly(!on);
            txtTarjeta->setEnabled(on);
            cmdBuscarCliente->setEnabled(on);
            if (on) {
                txtTarjeta->setStyleSheet(QStringLiteral("background-color: palette(highlight)"));
                txtTarjeta->setFocus();
                if (optTipoCliTodos) optTipoCliTodos->setChecked(true);
            } else {
                txtTarjeta->setStyleSheet(QString());
                for (QLineEdit* e : {txtTarjeta, txtNombreCliente, txtCodCliente, txtLocal}) e->clear();
            }
        };
        aplicar(false);
        connect(optCli, &QRadioButton::toggled, this, aplicar);
        // editingFinished fires on Enter or on focus loss, so the card is looked up as soon as the
        // user leaves the box.
        connect(txtTarjeta, &QLineEdit::editingFinished, this, &frmRptVentas::BuscarTarjeta);
        connect(cmdBuscarCliente, &QToolButton::clicked, this, [this] {
            if (miembro_ == Miembro::ClienteMensual) return;   // its search button has no action
            OpcionesBuscar o;
            o.consulta = kClientes;
            const bool totales = miembro_ == Miembro::ClienteProducto;
            o.frmPadre = totales ? t("frmRptTotalesClientesProductos") : t("frmRptVentasxCliente");
            // Only the totals report seeds the search with the card already typed.
            if (totales) o.tarjeta = txtTarjeta->text().trimmed();
            frmBuscarClientes::Buscar(this, o, *this);
        });
        todo->addWidget(fraCliente);
    }

    auto* botones = new QHBoxLayout;
    botones->addWidget(barra, 1);
    botones->addStretch();
    botones->addWidget(cmdGenerar);
    botones->addWidget(cmdSalir);
    todo->addLayout(botones);
}

void frmRptVentas::elegirDocumento(bool especifico) {
    activar(cboDoc, especifico);
    // The list is cleared on every toggle and refilled from the database only when the specific
    // option is on.
    cboDoc->limpiar();
    if (especifico) {
        // the sales document types are read afresh each time
        const QString sql = tiene(kFiltroTipoDocVenta) ? SqlTiposDocumentoVenta() : SqlTiposDocumento();
        try {
            db::Recordset rs = AbrirRecordsetEstatico(sql, gcnBD);
            for (; !rs.Eof(); rs.MoveNext())
                cboDoc->agregar(ValorTexto(rs.Fields(tiene(kFiltroTipoDocVenta) ? 0 : 1)),
                                ValorTexto(rs.Fields(tiene(kFiltroTipoDocVenta) ? 1 : 0)));
        } catch (const std::exception& e) {
            avisar(QString::fromUtf8(e.what()));
        }
        // Nothing is preselected, so a document type must be picked explicitly.
        cboDoc->setCurrentIndex(-1);
    }
    // Every toggle unticks the range box. When the generic option is chosen, the ranges are also
    // emptied and the dates re-enabled, whether or not unticking fired toggled.
    if (chkRangos) {
        chkRangos->setChecked(false);
        chkRangos->setEnabled(especifico);
        if (!especifico) {
            txtDesde->clear();
            txtHasta->clear();
            dtpInicio->setEnabled(true);
            dtpFin->setEnabled(true);
        }
        activar(txtDesde, false);
        activar(txtHasta, false);
    }
}

// A single try block covers all queries, so a failure in an early query also skips the later
// combos.
void frmRptVentas::llenarCombos() {
    try {
        if (cboCaja) {
            db::Recordset rs = AbrirRecordsetEstatico(SqlCajas(), gcnBD);
            for (; !rs.Eof(); rs.MoveNext()) cboCaja->addItem(texto(rs, "Caja"));
            limpiar(cboCaja);
        }
        if (cboLinea) {
            const bool costos = tiene(kFiltroSubLinea);
            db::Recordset rs = AbrirRecordsetEstatico(costos ? SqlLineasDescripcion() : SqlLineas(), gcnBD);
            for (; !rs.Eof(); rs.MoveNext())
                cboLinea->addItem(costos ? texto(rs, "Linea")
                                         : texto(rs, "vDscLinea") + QString(200, QLatin1Char(' ')) + texto(rs, "cCodLinea"));
            limpiar(cboLinea);
        }
        if (cboTipoCli) {
            db::Recordset rs = AbrirRecordsetEstatico(SqlTiposCliente(), gcnBD);
            for (; !rs.Eof(); rs.MoveNext()) cboTipoCli->agregar(texto(rs, "vDscTipoCli"), texto(rs, "itipocliente"));
            limpiar(cboTipoCli);
            // without client types the client frames are not offered
            if (cboTipoCli->count() == 0) {
                fraTipoCliente->setVisible(false);
                if (fraCliente) fraCliente->setVisible(false);
            }
        }
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
}

void frmRptVentas::showEvent(QShowEvent* e) {
    BaseInforme::showEvent(e);
    // Centring happens only on the first show; later shows keep the position the user left.
    if (centrado_) return;
    centrado_ = true;
    // centred in the main window
    QWidget* ventana = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    if (QWidget* area = ventana->parentWidget()) {
        // The window is placed at the middle of its parent; for example, a 1000x800 area and a
        // 400x300 window give (300, 250). A top-level dialog has no parent and is not moved.
        ventana->move((area->width() - ventana->width()) / 2, (area->height() - ventana->height()) / 2);
    }
}

Filtros frmRptVentas::filtros() const {
    Filtros f;
    if (cboAnio) {
        f.anio = cboAnio->currentText().toInt();
        f.semestre = optSemestre2->isChecked() ? 2 : 1;
        // Semester 1 runs from January 1 to June 30, and semester 2 from July 1 to December 31,
        // via addMonths(6).addDays(-1).
        f.inicio = QDate(f.anio, f.semestre == 1 ? 1 : 7, 1);
        f.fin = f.inicio.addMonths(6).addDays(-1);
    } else {
        f.inicio = dtpInicio->date();
        f.fin = dtpFin->date();
    }
    // The code is empty when no cash box is selected, even if the specific option is ticked.
    if (optCaja) f.caja = {optCaja->isChecked(), cboCaja->currentIndex() >= 0 ? cboCaja->currentText().trimmed() : QString(), {}};
    if (optDoc) f.tipoDoc = {optDoc->isChecked(), cboDoc->codigoActual(), cboDoc->currentIndex() >= 0 ? cboDoc->currentText() : QString()};
    if (chkRangos) {
        f.rangoActivo = chkRangos->isChecked();
        // The enabled state of each range box is passed along, so the checks can tell whether it
        // was active.
        f.rangoDesdeActivo = txtDesde->isEnabled();
        f.rangoHastaActivo = txtHasta->isEnabled();
        f.desde = txtDesde->text();
        f.hasta = txtHasta->text();
    }
    if (optArt) f.articulo = {optArt->isChecked(), txtCodInterno->text().trimmed(), txtNombre->text()};
    if (optLinea && optLinea->isChecked() && cboLinea->currentIndex() >= 0)
        f.linea = {true, cboLinea->currentText().trimmed().right(6).trimmed(), cboLinea->currentText().trimmed()};
    else if (optLinea)
        f.linea.elegido = optLinea->isChecked();
    if (optItemEnsamblado) f.tipoItem = optItemEnsamblado->isChecked() ? 1 : optItemEstandar->isChecked() ? 0 : 3;
    if (optTipoCli) f.tipoCliente = {optTipoCli->isChecked(), cboTipoCli->codigoActual(), cboTipoCli->currentText()};
    if (optCli) f.cliente = {optCli->isChecked(), txtCodCliente->text().trimmed(), txtTarjeta->text().trimmed()};
    if (chkModoTexto) f.modoTexto = chkModoTexto->isChecked();
    return f;
}

void frmRptVentas::Generar() {
    Filtros f = filtros();
    // the sales-against-costs dialog sends the codes of the chosen descriptions
    if (cboSubLinea && f.linea.elegido && !f.linea.texto.isEmpty()) {
        try {
            db::Recordset rs = AbrirRecordsetEstatico(SqlCodigoLinea(f.linea.texto), gcnBD);
            f.linea.codigo = rs.Eof() ? QString() : texto(rs, "Ln");
            if (cboSubLinea->isEnabled() && cboSubLinea->currentIndex() > 0) {
                db::Recordset sl = AbrirRecordsetEstatico(SqlCodigoSubLinea(cboSubLinea->currentText()), gcnBD);
                // An unmatched sub-line description is sent as "*".
                f.sublinea = {true, sl.Eof() ? t("*") : texto(sl, "SL"), cboSubLinea->currentText()};
            }
        } catch (const std::exception& e) {
            // Any lookup failure aborts the report after the warning.
            return avisar(QString::fromUtf8(e.what()));
        }
    }
    // A Problema that converts to true stops generation. vaciarRango empties both range boxes, and
    // aviso selects a titled warning box instead of avisar.
    if (const Problema p = Validar(miembro_, f)) {
        if (p.vaciarRango) {
            txtDesde->clear();
            txtHasta->clear();
            if (p.foco_desde) txtDesde->setFocus();
        }
        if (!p.aviso) return avisar(p.mensaje);
        MsgRequest r;
        r.text = p.mensaje;
        r.icon = MsgIcon::Warning;
        r.title = t(kTituloAviso);
        r.parent = this;
        MostrarMensaje(r);
        return;
    }
    const DefinicionMiembro& d = Definicion(miembro_);
    // Text mode skips the report engine and prints the cash-box listing on the text printer hook.
    if (f.modoTexto) return imprimirListado(f);
    ejecutar(SqlInforme(miembro_, f, gsUsuario), [&](db::Recordset& filas) {
        QList<db::Value> valores;
        for (const QString& v : ParametrosInforme(miembro_, f)) valores << db::Value(v);
        db::Recordset rs = InformePorCliente(miembro_) ? conNombresClientes(filas) : filas;
        reports::cMANReporte runner;
        // The flag telling the engine it has parameters is true only when ParametrosInforme
        // returned any values.
        runner.Imprimir_Reporte(t(d.definicion), rs, t(d.nombre), t(d.titulo), d.orientacion,
                                miembro_ == Miembro::VentasCostos ? 0 : 9, !valores.isEmpty(), valores);
    });
}

// The clients' names come from the client-card database, opened for the
// lookup when it is not open; without it the names stay empty.
db::Recordset frmRptVentas::conNombresClientes(const db::Recordset& filas) {
    // The client database is opened only if it is closed, and only then closed again, also when
    // the query throws, before the exception is passed on.
    const bool abrir = !gcnCliente.isOpen();
    // If the database cannot be opened, the names are merged from an empty recordset and stay
    // blank.
    if (abrir && !clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente)) return ConNombresClientes(filas, db::Recordset());
    db::Recordset clientes;
    try {
        clientes = AbrirRecordsetEstatico(SqlNombresClientes(), gcnCliente);
    } catch (...) {
        if (abrir) clsDBAdmin::CerrarBD(gcnCliente);
        throw;
    }
    if (abrir) clsDBAdmin::CerrarBD(gcnCliente);
    return ConNombresClientes(filas, clientes);
}

void frmRptVentas::imprimirListado(const Filtros& f) {
    // The listing always uses the VentasCaja query, even when the dialog is in Descuentos mode.
    ejecutar(SqlInforme(Miembro::VentasCaja, f, gsUsuario), [&](db::Recordset& rs) {
        QList<FilaListado> filas;
        for (; !rs.Eof(); rs.MoveNext())
            filas.push_back({texto(rs, "codcaja"), texto(rs, "nroDoc"), rs.Fields(QStringLiteral("Total")).Value().toDecimal(),
                             rs.Fields(QStringLiteral("fecha")).Value().toDateTime().date()});
        CargarCabeceraImpresion();
        const QLocale local = QLocale::system();
        const QString listado =
            ListadoVentasCaja(gasCabecera, local.toString(f.inicio, QLocale::ShortFormat),
                              local.toString(f.fin, QLocale::ShortFormat), f.caja.elegido ? CodigoCaja(f.caja.codigo) : QString(),
                              filas);
        // The listing is split on CRLF and two blank lines are appended before it goes to the
        // hook.
        impresoraTexto()(listado.split(QStringLiteral("\r\n")) + QStringList{t(" "), t(" ")});
    });
}

void frmRptVentas::BuscarTarjeta() {
    if (!optCli || !optCli->isChecked()) return;
    const QString tarjeta = txtTarjeta->text().trimmed();
    if (tarjeta.isEmpty()) {
        for (QLineEdit* e : {txtNombreCliente, txtCodCliente, txtLocal}) e->clear();
        return;
    }
    // The card is zero-padded to 8 characters, so "123" becomes "00000123", and the padded form is
    // written back to the box.
    const QString relleno = RellenarIzquierda(tarjeta, 8, t("0"));
    txtTarjeta->setText(relleno);
    // Only when parameter BDMDB is 1 is a closed client database opened here. If opening fails,
    // the search, card and code controls are disabled and the lookup stops.
    if (ValorParametro(t("BDMDB")) == engine::Decimal::fromInt(1) && !gcnCliente.isOpen() &&
        !clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente)) {
        for (QWidget* w : {static_cast<QWidget*>(cmdBuscarCliente), static_cast<QWidget*>(txtTarjeta),
                           static_cast<QWidget*>(txtCodCliente)})
            w->setEnabled(false);
        MsgRequest r;
        r.text = t("Conexión a la Base de Datos Fallida");
        r.parent = this;
        MostrarMensaje(r);
        return;
    }
    const bool conLocal = miembro_ == Miembro::ClienteProducto;
    try {
        db::Recordset rs = AbrirRecordsetEstatico(LlenarPlantilla(SqlClientePorTarjeta(relleno, conLocal), {}), gcnCliente);
        // An unknown card gives a message, the name "Cliente no existe", an empty card box and
        // code "0".
        if (rs.Eof()) {
            MsgRequest r;
            r.text = t("Número de tarjeta no registrada");
            r.parent = this;
            MostrarMensaje(r);
            txtNombreCliente->setText(t("Cliente no existe"));
            txtTarjeta->clear();
            txtCodCliente->setText(t("0"));
            return;
        }
        // For the totals report, several rows for one card mean several locals, so the search
        // dialog opens seeded with that card to let the user pick one.
        if (conLocal && rs.RecordCount() > 1) {
            OpcionesBuscar o;
            o.consulta = kClientes;
            o.frmPadre = t("frmRptTotalesClientesProductos");
            o.tarjeta = relleno;
            frmBuscarClientes::Buscar(this, o, *this);
            return;
        }
        txtNombreCliente->setText(texto(rs, "sName"));
        txtTarjeta->setText(texto(rs, "nTarjNumb"));
        txtCodCliente->setText(texto(rs, "cClieCode"));
        if (conLocal) {
            const QString local = texto(rs, "IdLocal");
            // Local "0" is shown as empty.
            txtLocal->setText(local == QLatin1String("0") ? QString() : local);
        }
        if (miembro_ == Miembro::VentasCliente) optCli->setChecked(true);
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
}

void frmRptVentas::recibirOtro(int consulta, const QStringList& columnas) {
    // Only client searches are handled. The columns are code, card, name and local, and a missing
    // column yields an empty string through value().
    if (consulta != kClientes || !txtCodCliente) return;
    txtCodCliente->setText(columnas.value(0).trimmed());
    txtTarjeta->setText(columnas.value(1).trimmed());
    txtNombreCliente->setText(columnas.value(2).trimmed());
    const QString local = columnas.value(3).trimmed();
    txtLocal->setText(local == QLatin1String("0") ? QString() : local);
}

}  // namespace rptventas
