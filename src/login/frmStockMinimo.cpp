#include "frmStockMinimo.h"

#include "core/seams.h"
#include "db/error.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/sqltext.h"
#include "widgets/numberformat.h"
#include "widgets/reportlist.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {
const int kColStockMinimo = 4;
const int kColStockActual = 5;
const QString kFormatoCantidad = QStringLiteral("###,###,###,##0.00");

void mostrarProblema(int numero, const QString& descripcion) {
    MsgRequest r;
    r.text = QStringLiteral("Problemas al iniciar Ventana: \nN=%1\nD=%2").arg(numero).arg(descripcion);
    MostrarMensaje(r);
}
}  // namespace

frmStockMinimo::frmStockMinimo() {
    setObjectName(QStringLiteral("frmStockMinimo"));
    setWindowTitle(QStringLiteral("Stock Mínimo"));
    auto* marco = new QGroupBox(QStringLiteral("Listado de Artículos con Stock, por debajo del Stock Mínimo :"), this);
    lvwDatos = new widgets::ReportList(marco);
    lvwDatos->setObjectName(QStringLiteral("lvwDatos"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    // A header click sorts, as in every list of the program.
    connect(lvwDatos, &widgets::ReportList::ColumnClick, this,
            [this](int columna) { OrdenarListaPorColumna(lvwDatos, columna); });

    auto* enMarco = new QVBoxLayout(marco);
    enMarco->addWidget(lvwDatos);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(marco);
    todo->addLayout(botones);
    resize(760, 320);  // stretches with its frame
    // The list's width must be known before its columns take their shares.
    layout()->activate();
}

frmStockMinimo* frmStockMinimo::crear() {
    auto* w = new frmStockMinimo;
    bool mostrar = false;
    try {
        mostrar = w->llenar() && w->lvwDatos->filas() > 0;
    } catch (const db::Error& e) {
        mostrarProblema(e.number(), e.description());
    } catch (const std::exception& e) {
        mostrarProblema(0, QString::fromUtf8(e.what()));
    }
    if (!mostrar) {
        delete w;
        return nullptr;
    }
    return w;
}

bool frmStockMinimo::llenar() {
    // One row per article and warehouse: the warehouse tells two rows of the
    // same article apart. Quantities right-aligned with thousands grouped.
    ListAdmin().InicializarLista(lvwDatos,
                                 {QStringLiteral("Cód. Artículo"), QStringLiteral("Cód. Catálogo"),
                                  QStringLiteral("Descripción"), QStringLiteral("Almacén"),
                                  QStringLiteral("Stock Mínimo"), QStringLiteral("Stock Actual"), QString()},
                                 {0.13, 0.13, 0.32, 0.10, 0.14, 0.14, 0}, {0, 0, 0, 0, 1, 1, 0},
                                 widgets::ReportList::Reporte);
    lvwDatos->setColumnaNumerica(kColStockMinimo);
    lvwDatos->setColumnaNumerica(kColStockActual);
    db::Recordset rs;
    QString error;
    if (!clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("ZTKArticulosxDebajoStockMinimo"), rs, 0, error))
        return false;
    auto cantidad = [&rs](const char* campo) {
        return widgets::formatearNumero(rs[QString::fromLatin1(campo)].Value().toDecimal(), kFormatoCantidad);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        lvwDatos->agregarFila({ValorTexto(rs[QStringLiteral("cCodArtic")]), ValorTexto(rs[QStringLiteral("cCodCatal")]),
                               ValorTexto(rs[QStringLiteral("vDscartic")]), ValorTexto(rs[QStringLiteral("cCodAlmac")]),
                               cantidad("nStockmin"), cantidad("nStockAl")});
    }
    return true;
}

void frmStockMinimo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
