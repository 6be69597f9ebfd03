#include "frmSeleccion.h"

#include "CargasIngreso.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/seams.h"
#include "widgets/datagrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmSeleccion::frmSeleccion(const QString& titulo, const char* nombre, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromLatin1(nombre));
    setWindowTitle(titulo);
    grilla = new widgets::DataGrid(this);
    grilla->setObjectName(QStringLiteral("dgPendientes"));
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdAceptar->setDefault(true);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(grilla, 1);
    v->addLayout(b);
    resize(620, 320);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        const int f = grilla->filaActual();
        if (filas_ > 0 && f >= 0) {
            elegida_.clear();
            for (int c = 0; c < grilla->tabla()->columnCount(); ++c) elegida_ << grilla->tabla()->text(f, c).trimmed();
        }
        accept();
    });
    connect(grilla, &QAbstractItemView::doubleClicked, cmdAceptar, &QPushButton::click);
}

int frmSeleccion::cargar(const QString& sql, const db::NamedValues& valores,
                         const QList<QPair<QString, QString>>& columnas) {
    filas_ = 0;
    elegida_.clear();
    db::Recordset rs;
    if (!clsDBAdmin::EjecutarConsulta(gcnBD, sql, valores, rs, 0)) return -1;
    widgets::TableData t;
    for (const auto& c : columnas) t.columns << c.second;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        QVector<QVariant> fila;
        for (const auto& c : columnas) fila << rs[c.first].Value().toVariant();
        t.rows << fila;
    }
    filas_ = int(t.rows.size());
    grilla->setTable(std::move(t));
    for (int i = 0; i < columnas.size(); ++i) grilla->setColumnHidden(i, columnas[i].second.isEmpty());
    if (filas_ > 0) grilla->setFilaActual(0);
    return filas_;
}

frmCargarOC::frmCargarOC(QWidget* parent)
    : frmSeleccion(QStringLiteral("Ordenes de Compras Pendientes de Atencion"), "frmCargarOC", parent) {}

bool frmCargarOC::CargarPendientes() {
    const int n = cargar(almacen::consultaOrdenesPendientes(), {},
                         {{QStringLiteral("cCodOComp"), QStringLiteral("Nro OC.")},
                          {QStringLiteral("Proveedor"), QStringLiteral("Proveedor")},
                          {QStringLiteral("dtFechaAp"), QStringLiteral("Fecha OC")},
                          {QStringLiteral("Estado"), QStringLiteral("Estado")}});
    if (n == 0) MsgInfo(QStringLiteral("No hay registros de OC pendientes!"));
    return n > 0;
}

frmPendientesTransferencia::frmPendientesTransferencia(QWidget* parent)
    : frmSeleccion(QStringLiteral("Pendientes de Transferencia"), "frmPendientesTransferencia", parent) {}

bool frmPendientesTransferencia::CargarPendientes(const QString& sCodAlma) {
    const int n = cargar(almacen::consultaTransferenciasPendientes(), {{QStringLiteral("@alm"), sCodAlma.trimmed()}},
                         {{QStringLiteral("cCodMovAl"), QStringLiteral("Nro Mov.")},
                          {QStringLiteral("cCodAlmac"), QString()},
                          {QStringLiteral("AlmacenOrigen"), QStringLiteral("Origen")},
                          {QStringLiteral("cCodAlmac2"), QString()},
                          {QStringLiteral("AlmacenDestino"), QStringLiteral("Destino")},
                          {QStringLiteral("dtFechMov"), QStringLiteral("Fecha Mov.")}});
    if (n == 0) MsgInfo(QStringLiteral("No hay registros pendientes de transferencia para el almacen seleccionado!"));
    return n > 0;
}
