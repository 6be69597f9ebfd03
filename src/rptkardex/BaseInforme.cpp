#include "BaseInforme.h"

#include "ReglasInformesStock.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "kardex/ProcesoKardex.h"
#include "lineas/frmBuscarClientes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace rptkardex {

BaseInforme::BaseInforme(const QString& nombre, const QString& titulo) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    cmdGenerar = new QPushButton(QStringLiteral("&Generar Reporte"), this);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    barra = new QProgressBar(this);
    barra->setRange(0, 100);
    barra->setVisible(false);
    txtCodigo = new QLineEdit(this);
    cmdBuscarArticulo = new QToolButton(this);
    cmdBuscarArticulo->setText(QStringLiteral("..."));
    txtNombre = new QLineEdit(this);
    txtNombre->setReadOnly(true);
    txtCodInterno = new QLineEdit(this);
    txtCodInterno->setVisible(false);
    connect(cmdGenerar, &QPushButton::clicked, this, [this] { Generar(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        if (QWidget* w = parentWidget(); w && w->inherits("QMdiSubWindow")) w->close();
        else close();
    });
    connect(txtCodigo, &QLineEdit::returnPressed, this, &BaseInforme::BuscarArticulo);
    connect(cmdBuscarArticulo, &QToolButton::clicked, this, &BaseInforme::BuscarArticulo);
    connect(txtCodigo, &QLineEdit::textEdited, this, [this] {
        txtNombre->clear();
        txtCodInterno->clear();
    });
}

QWidget* BaseInforme::filaArticulo() {
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    txtCodigo->setParent(w);
    cmdBuscarArticulo->setParent(w);
    txtNombre->setParent(w);
    txtCodigo->setMaximumWidth(110);
    h->addWidget(txtCodigo);
    h->addWidget(cmdBuscarArticulo);
    h->addWidget(txtNombre, 1);
    return w;
}

void BaseInforme::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (centrada_) return;
    centrada_ = true;
    // after the main window has placed and sized its frame
    QTimer::singleShot(0, this, [this] {
        auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
        QMdiArea* area = marco ? marco->mdiArea() : nullptr;
        if (!area) return;
        QRect g = marco->geometry();
        g.moveCenter(area->viewport()->rect().center());
        marco->move(std::max(0, g.left()), std::max(0, g.top()));
    });
}

QHBoxLayout* BaseInforme::filaBotones() {
    auto* h = new QHBoxLayout;
    h->addWidget(barra, 1);
    h->addStretch();
    h->addWidget(cmdGenerar);
    h->addWidget(cmdSalir);
    return h;
}

QGroupBox* BaseInforme::marcoEleccion(const QString& titulo, const QString& todos, const QString& uno,
                                      QRadioButton*& optTodos, QRadioButton*& optUno, QWidget* control) {
    auto* marco = new QGroupBox(titulo, this);
    auto* g = new QGridLayout(marco);
    auto* grupo = new QButtonGroup(marco);
    optTodos = new QRadioButton(todos, marco);
    optUno = new QRadioButton(uno, marco);
    grupo->addButton(optTodos);
    grupo->addButton(optUno);
    optTodos->setChecked(true);
    control->setParent(marco);
    g->addWidget(optTodos, 0, 0);
    g->addWidget(optUno, 1, 0);
    g->addWidget(control, 1, 1);
    g->setColumnStretch(1, 1);
    control->setMinimumWidth(240);
    return marco;
}

void BaseInforme::avisar(const QString& texto) {
    MsgRequest r;
    r.text = texto;
    r.icon = MsgIcon::Information;
    r.title = QString::fromUtf8(kTituloMensaje);
    r.parent = this;
    MostrarMensaje(r);
}

void BaseInforme::buscar(int consulta) {
    OpcionesBuscar o;
    o.consulta = consulta;
    o.frmPadre = objectName();
    o.soloConStock = consulta == kArticulos;
    frmBuscarClientes::Buscar(this, o, *this);
}

void BaseInforme::BuscarArticulo() {
    if (txtCodigo->text().trimmed().isEmpty()) return buscar(kArticulos);
    try {
        db::Recordset rs;
        if (!clsDBAdmin::EjecutarConsulta(gcnBD, SqlArticuloPorCodigo(),
                                          {{QStringLiteral("@patron"), PatronArticuloPorCodigo(txtCodigo->text().trimmed())}},
                                          rs, 0))
            return;
        if (rs.Eof()) {
            avisar(QStringLiteral("No existen resultados para el código ingresado"));
            return;
        }
        txtCodigo->setText(ValorTexto(rs.Fields(QStringLiteral("Codigo"))));
        txtNombre->setText(ValorTexto(rs.Fields(QStringLiteral("Nombre"))));
        txtCodInterno->setText(ValorTexto(rs.Fields(QStringLiteral("CodigoInt"))));
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
}

void BaseInforme::recibir(int consulta, const QStringList& columnas) {
    if (consulta != kArticulos) return recibirOtro(consulta, columnas);
    txtCodInterno->setText(columnas.value(0).trimmed());
    txtCodigo->setText(columnas.value(1).trimmed());
    txtNombre->setText(columnas.value(2).trimmed());
}

void BaseInforme::recibirOtro(int, const QStringList&) {}

void BaseInforme::llenarAlmacenes(QComboBox* combo) {
    combo->clear();
    try {
        db::Recordset rs = AbrirRecordsetEstatico(SqlAlmacenesDistintos(), gcnBD);
        for (; !rs.Eof(); rs.MoveNext()) combo->addItem(ValorTexto(rs.Fields(QStringLiteral("Almacen"))).toUpper());
    } catch (const std::exception& e) {
        avisar(QString::fromUtf8(e.what()));
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QString BaseInforme::codigoAlmacen(const QString& descripcion) {
    db::Recordset rs = AbrirRecordsetEstatico(SqlCodigoAlmacen(descripcion), gcnBD);
    return rs.Eof() ? QString() : ValorTexto(rs.Fields(QStringLiteral("Alm"))).trimmed();
}

void BaseInforme::ejecutar(const QString& sql, const std::function<void(db::Recordset&)>& entregar) {
    cmdGenerar->setVisible(false);
    cmdSalir->setVisible(false);
    barra->setValue(2);
    barra->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Recordset rs = AbrirRecordsetEstatico(sql, gcnBD);
        barra->setValue(60);
        if (rs.Eof()) {
            QApplication::restoreOverrideCursor();
            avisar(QString::fromUtf8(kSinDatos));
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            entregar(rs);
        }
        barra->setValue(100);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        avisar(QString::fromUtf8(e.what()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    barra->setVisible(false);
    cmdGenerar->setVisible(true);
    cmdSalir->setVisible(true);
}

}  // namespace rptkardex
