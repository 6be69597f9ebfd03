#include "frmprocesakardex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>
#include <climits>

#include "Cabecera.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/command.h"
#include "db/error.h"
#include "lineas/frmBusquedaCliente.h"
#include "widgets/codecombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString t(const char* s) { return QString::fromUtf8(s); }
const char* const kTitulo = "Actualización Kardex";
constexpr int kAlmacenesMostrados = 50;

void aviso(const QString& texto, MsgIcon icono, const QString& titulo = {}) {
    MsgRequest r;
    r.text = texto;
    r.icon = icono;
    r.title = titulo;
    MostrarMensaje(r);
}
}  // namespace

frmprocesakardex::frmprocesakardex(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmprocesakardex"));
    setWindowTitle(t("Reprocesamiento "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);   // no control box
    auto* cabecera = CabeceraInformativa(this, lblInfo);

    auto* marco = new QGroupBox(t("Filtro para Proceso- De no se seleccionar ninguno se procesará toda la data existente.  "), this);
    chkAlmacen = new QCheckBox(t("Por Almacén"), marco);
    cboAlmacen = new widgets::CodeCombo(marco);
    chkArticulo = new QCheckBox(t("Por Artículo"), marco);
    txtCodigo = new QLineEdit(marco);
    cmdBuscar = new QToolButton(marco);
    cmdBuscar->setText(QStringLiteral("..."));
    cmdBuscar->setToolTip(t("Ejecutar búsqueda"));
    txtNombre = new QLineEdit(marco);
    txtNombre->setReadOnly(true);
    txtCodInterno = new QLineEdit(marco);
    txtCodInterno->setVisible(false);
    chkLinea = new QCheckBox(t("Linea"), marco);
    cboLinea = new widgets::CodeCombo(marco);
    chkSubLinea = new QCheckBox(t("Sub Linea"), marco);
    cboSubLinea = new widgets::CodeCombo(marco);
    auto* g = new QGridLayout(marco);
    g->addWidget(chkAlmacen, 0, 0);
    g->addWidget(cboAlmacen, 0, 1, 1, 3);
    g->addWidget(chkArticulo, 1, 0);
    g->addWidget(txtCodigo, 1, 1);
    g->addWidget(cmdBuscar, 1, 2);
    g->addWidget(txtNombre, 1, 3);
    g->addWidget(chkLinea, 2, 0);
    g->addWidget(cboLinea, 2, 1, 1, 3);
    g->addWidget(chkSubLinea, 3, 0);
    g->addWidget(cboSubLinea, 3, 1, 1, 3);

    lblProcesando = new QLabel(t("Procesando ..."), this);
    lblProcesando->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblProcesando->setVisible(false);
    barProgreso = new QProgressBar(this);
    barProgreso->setVisible(false);
    cmdAceptar = new QPushButton(t("&Aceptar"), this);
    cmdCancelar = new QPushButton(t("&Cancelar"), this);
    cmdAceptar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblProcesando, 1);
    botones->addWidget(barProgreso, 1);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(marco);
    todo->addLayout(botones);

    connect(chkAlmacen, &QCheckBox::toggled, this, [this] { habilitar(); });
    connect(chkArticulo, &QCheckBox::toggled, this, [this] { habilitar(); });
    // a line or sub-line takes the place of an article
    connect(chkLinea, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkArticulo->setChecked(false);
        habilitar();
    });
    connect(chkSubLinea, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkArticulo->setChecked(false);
        habilitar();
    });
    connect(cboLinea, qOverload<int>(&QComboBox::activated), this, [this] { listarSubLineas(); });
    connect(txtCodigo, &QLineEdit::returnPressed, this, &frmprocesakardex::BuscarCodigo);
    connect(cmdBuscar, &QToolButton::clicked, this, [this] {
        try {
            frmBusquedaCliente::Buscar(this, QStringLiteral("Articulo"), kCanjeNinguno, *this);
        } catch (const std::exception& e) {
            aviso(QString::fromUtf8(e.what()), MsgIcon::Information);
        }
    });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    habilitar();
}

void frmprocesakardex::habilitar() {
    cboAlmacen->setEnabled(chkAlmacen->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cmdBuscar),
                       static_cast<QWidget*>(txtNombre)})
        w->setEnabled(chkArticulo->isChecked());
    cboLinea->setEnabled(chkLinea->isChecked());
    cboSubLinea->setEnabled(chkSubLinea->isChecked());
}

void frmprocesakardex::Inicio(int aAccion) {
    accion_ = aAccion;
    if (aAccion == 1) {
        setWindowTitle(t("Actualización Kardex , costos y stocks de articulos "));
        lblInfo[0]->setText(t("Este procedimiento actualiza Kardex, costos y stocks de artículos."));
        lblInfo[1]->setText(t("Utilice esta herramienta si desea visualizar el reporte de Kardex "));
        lblInfo[2]->setText(t("y se han realizado cambios en Notas de Ingreso o Vales de Salida."));
    }
    try {
        db::Recordset rs;
        if (clsDBAdmin::EjecutarConsulta(gcnBD, SqlAlmacenesKardex(), rs, 0)) {
            cboAlmacen->limpiar();
            for (int n = 0; !rs.Eof() && n < kAlmacenesMostrados; rs.MoveNext(), ++n)
                cboAlmacen->agregar(ValorTexto(rs.Fields(QStringLiteral("vDscAlmac"))),
                                    ValorTexto(rs.Fields(QStringLiteral("cCodAlmac"))));
            cboAlmacen->setCurrentIndex(cboAlmacen->count() > 0 ? 0 : -1);
        }
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), MsgIcon::Information);
    }
    listarLineas();
    listarSubLineas();
}

namespace {
// Fills a combo with (code, description) rows; a failing query names the list.
void llenarCombo(widgets::CodeCombo* combo, const QString& sql, const char* lista) {
    try {
        db::Recordset rs = AbrirRecordsetEstatico(sql, gcnBD);
        combo->limpiar();
        for (; !rs.Eof(); rs.MoveNext()) combo->agregar(ValorTexto(rs.Fields(1)), ValorTexto(rs.Fields(0)));
    } catch (const db::Error& e) {
        aviso(e.description() + t("-") + QString::number(e.number()) + t("\n") + t("frmProcesaKardex.") + t(lista) +
                  t(" - Error de Consulta:"),
              MsgIcon::Information);
    }
}
}  // namespace

// No line is chosen at first, so the sub-lines of every line are listed.
void frmprocesakardex::listarLineas() {
    llenarCombo(cboLinea, SqlLineasKardex(), "listarLineas");
    cboLinea->setCurrentIndex(-1);
}

void frmprocesakardex::listarSubLineas() {
    llenarCombo(cboSubLinea, SqlSubLineasKardex(cboLinea->codigoActual().trimmed()), "listarSubLineas");
}

void frmprocesakardex::BuscarCodigo() {
    try {
        db::Recordset rs;
        if (!clsDBAdmin::EjecutarConsulta(gcnBD, SqlArticuloPorCodigo(),
                                          {{QStringLiteral("@patron"), PatronArticuloPorCodigo(txtCodigo->text())}},
                                          rs, 0))
            return;
        if (rs.Eof()) {
            aviso(t("No existen resultados para el código ingresado"), MsgIcon::Information, t("Mensaje"));
            txtNombre->clear();
            txtCodInterno->clear();
            return;
        }
        txtCodigo->setText(ValorTexto(rs.Fields(QStringLiteral("Codigo"))));
        txtNombre->setText(ValorTexto(rs.Fields(QStringLiteral("Nombre"))));
        txtCodInterno->setText(ValorTexto(rs.Fields(QStringLiteral("CodigoInt"))));
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), MsgIcon::Information);
    }
}

bool frmprocesakardex::recibirArticulo(const ArticuloElegido& a) {
    txtCodigo->setText(a.codigo);
    txtNombre->setText(a.descripcion);
    txtCodInterno->setText(a.codInterno);
    return true;
}

FiltrosKardex frmprocesakardex::Filtros() const {
    FiltrosKardex f;
    f.porAlmacen = chkAlmacen->isChecked();
    f.almacen = cboAlmacen->codigoActual();
    f.porArticulo = chkArticulo->isChecked();
    f.codigo = txtCodigo->text();
    f.articulo = txtCodInterno->text();
    f.porLinea = chkLinea->isChecked();
    f.linea = cboLinea->codigoActual();
    f.porSubLinea = chkSubLinea->isChecked();
    f.sublinea = cboSubLinea->codigoActual();
    return f;
}

bool frmprocesakardex::Aceptar() {
    const FiltrosKardex f = Filtros();
    const QString problema = ValidarFiltrosKardex(f);
    if (!problema.isEmpty()) {
        aviso(problema, MsgIcon::Critical, t(kTitulo));
        return false;
    }
    if (accion_ != 1) return false;
    if (!MsgPregunta(t("¿Desea ejecutar al actualización de Kardex?"), t("Reprocesar"), MsgAnswer::No)) return false;
    lblProcesando->setText(t("Actualizando Kardex ... Este proceso puede tardar varios minutos ..."));
    lblProcesando->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblProcesando->repaint();   // seen before the server's work starts
    bool bien = false;
    try {
        bien = llamarServidor(ElegirLlamadaKardex(f));
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), MsgIcon::Information);
    }
    lblProcesando->setVisible(false);
    QApplication::restoreOverrideCursor();
    aviso(bien ? t("El Proceso concluyó satisfactoriamente")
               : t("El Proceso no se ejecutó correctamente...Avise al administrador"),
          MsgIcon::Information);
    return bien;
}

bool frmprocesakardex::llamarServidor(const LlamadaKardex& c) {
    db::Command cmd;
    cmd.ActiveConnection = gcnBD;
    cmd.CommandText = QStringLiteral("usp_Procesa_Kardex");
    auto& ps = cmd.Parameters();
    ps.Append(cmd.CreateParameter(QStringLiteral("@iAccion"), db::adInteger, db::adParamInput, 0, c.accion));
    ps.Append(cmd.CreateParameter(QStringLiteral("@cCodAlmac"), db::adChar, db::adParamInput, 2, c.almacen));
    ps.Append(cmd.CreateParameter(QStringLiteral("@cCodartic"), db::adChar, db::adParamInput, 6, c.articulo));
    ps.Append(cmd.CreateParameter(QStringLiteral("@cCodLinea"), db::adChar, db::adParamInput, 6, c.linea));
    ps.Append(cmd.CreateParameter(QStringLiteral("@cCodSubLinea"), db::adVarChar, db::adParamInput, 30, c.sublinea));
    db::Parameter resultado =
        cmd.CreateParameter(QStringLiteral("resultado"), db::adInteger, db::adParamOutput, 0, db::Value());
    ps.Append(resultado);
    const int antes = gcnBD.CommandTimeout();
    gcnBD.SetCommandTimeout(kSegundosProcesaKardex);
    // the server reports the cards it has rebuilt; the bar moves and the
    // window repaints about ten times a second, user input waits
    barProgreso->setRange(0, 0);
    barProgreso->setValue(0);
    barProgreso->setVisible(true);
    QElapsedTimer reloj;
    reloj.start();
    gcnBD.SetProgressHandler([this, &reloj](qint64 hecho, qint64 total) {
        if (reloj.elapsed() < 100 && hecho < total) return;
        reloj.restart();
        barProgreso->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        barProgreso->setValue(int(std::min<qint64>(hecho, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const auto terminar = [&] {
        gcnBD.SetProgressHandler({});
        gcnBD.SetCommandTimeout(antes);
        barProgreso->setVisible(false);
    };
    try {
        cmd.Execute();
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
    return !(resultado.Value().toInt() > 0);
}
