/*
 * Runs the dialog for creating, modifying, deleting or viewing one goods issue (titles by mode 0
 * to 3). The constructor only builds the widgets and wires them, so Inicio(modo, codigo) must run
 * next: it fills the combos from the database and either starts a new issue (next code, one empty
 * row) or loads a saved one and locks fields by mode. Edits in the lines grid look up articles
 * through Busca_Articulo and recompute the total and the redemption points. Article and client
 * searches call back into recibirArticulo and recibirCliente, using filaBusqueda_ and cliente_.
 * Grabar checks the lines, header, period and client, then saves with guardarNotaSalida and closes
 * with accept().
 */
#include "frmNotaSalidaEdit.h"
#include "TicketAlmacen.h"

#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/numeracion.h"
#include "core/seams.h"
#include "core/sqltext.h"
#include "db/error.h"
#include "lineas/frmBusquedaCliente.h"
#include "lineas/frmDescLarga.h"
#include "widgets/arraygrid.h"
#include "widgets/balloonhint.h"
#include "widgets/codecombo.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace almacen;

namespace {

const char* const kTitulos[] = {"Vale de Salida - Insertar", "Vale de Salida - Modificar", "Vale de Salida - Eliminar",
                                "Vale de Salida - Ver"};

// Formats a Decimal rescaled to two places. Amounts in the grid, the exchange rate and the total
// label all go through it.
QString texto(const Decimal& d) { return QString::fromStdString(d.rescaled(2).toString()); }

// Fills a code combo from a query, adding each row's description and code, both trimmed. The
// seleccionar flag is set before clearing so it already applies while the rows are added. If the
// query fails the combo is left cleared. The connection defaults to gcnBD; only dcbLocal reads
// from gcnCliente.
void llenar(widgets::CodeCombo* c, const QString& sql, const char* dsc, const char* cod, bool seleccionar,
            db::Connection& cn = gcnBD) {
    c->setSeleccionar(seleccionar);
    c->limpiar();
    db::Recordset rs;
    if (!clsDBAdmin::EjecutarConsulta(cn, sql, rs, 0)) return;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        c->agregar(ValorTexto(rs[QString::fromLatin1(dsc)]).trimmed(), ValorTexto(rs[QString::fromLatin1(cod)]).trimmed());
}

// Title shared by every balloon hint that Grabar shows for a failed check.
const QString kTituloValidacion = QStringLiteral("Validación de Datos          ");

// Shows a message box with a single OK button; the icon defaults to a warning.
void aviso(const QString& texto, const QString& titulo, MsgIcon icono = MsgIcon::Warning) {
    MostrarMensaje({texto, icono, MsgButtons::Ok, titulo});
}

}  // namespace

// Builds the header grid, the client group, the lines grid and the button row, then connects
// signals. It loads no data: combos stay empty until Inicio calls llenarCombos.
frmNotaSalidaEdit::frmNotaSalidaEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNotaSalidaEdit"));
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    raiz->addLayout(cab);
    // Each line edit gets an object name and a maximum length. Serie holds 3 characters and number
    // 7, matching how Inicio and cargar split the code with left(3) and mid(3).
    auto linea = [this](const char* nombre, int largo) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(largo);
        return t;
    };
    auto combo = [this](const char* nombre) {
        auto* c = new widgets::CodeCombo(this);
        c->setObjectName(QString::fromLatin1(nombre));
        return c;
    };
    // Serie and number are read-only. Only Inicio (from SiguienteCodigo) and cargar (from the
    // saved code) write them.
    txtSerie = linea("txtSerie", 3);
    TxtNumero = linea("TxtNumero", 7);
    txtSerie->setReadOnly(true);
    TxtNumero->setReadOnly(true);
    ODCLTransaccion = combo("ODCLTransaccion");
    txtfechatrans = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    txtfechatrans->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    txtFecha = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    txtFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Registration date is never editable. It keeps the construction time unless cargar overwrites
    // it, and Grabar saves it as fechaRegistro.
    txtFecha->setEnabled(false);
    ODCLResponsable = combo("ODCLResponsable");
    ODCLAlmacen = combo("ODCLAlmacen");
    ODCLAlmacen2 = combo("ODCLAlmacen2");
    ODCLMoneda = combo("ODCLMoneda");
    ODCLTipoItem = combo("ODCLTipoItem");
    ODclTipDoc = combo("ODclTipDoc");
    TxtSerieRef = linea("TxtSerieRef", 3);
    TxtDocRef = linea("TxtDocRef", 18);
    txtCentroCosto = linea("txtCentroCosto", 6);
    txtComentario = linea("txtComentario", 500);
    lblAlmacen2 = new QLabel(QStringLiteral("Almacén Dest:"), this);
    auto* nro = new QHBoxLayout;
    nro->addWidget(txtSerie);
    nro->addWidget(TxtNumero);
    int f = 0;
    // Places up to two label/widget pairs in columns 0-1 and 2-3 of row f, then advances f. It
    // captures f by reference, so later rows continue from the count. Passing a null second widget
    // leaves columns 2-3 empty.
    auto fila = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        cab->addWidget(new QLabel(a, this), f, 0);
        cab->addWidget(wa, f, 1);
        if (wb) {
            cab->addWidget(new QLabel(b, this), f, 2);
            cab->addWidget(wb, f, 3);
        }
        ++f;
    };
    auto* w = new QWidget(this);
    w->setLayout(nro);
    fila(QStringLiteral("Nro"), w, QStringLiteral("Transac.:"), ODCLTransaccion);
    fila(QStringLiteral("F. Salida:"), txtfechatrans, QStringLiteral("F. Registro:"), txtFecha);
    fila(QStringLiteral("Almacén :"), ODCLAlmacen, QStringLiteral("Respons.:"), ODCLResponsable);
    // This row is laid out by hand because lblAlmacen2 is kept as a member, so cambiarTransaccion
    // can hide it together with ODCLAlmacen2. The f++ on the moneda cell moves to the next row.
    cab->addWidget(lblAlmacen2, f, 0);
    cab->addWidget(ODCLAlmacen2, f, 1);
    cab->addWidget(new QLabel(QStringLiteral("Moneda:"), this), f, 2);
    cab->addWidget(ODCLMoneda, f++, 3);
    fila(QStringLiteral("Tipo Item:"), ODCLTipoItem, QStringLiteral("Doc Ref:"), ODclTipDoc);
    fila(QStringLiteral("Serie Ref:"), TxtSerieRef, QStringLiteral("Nro Ref:"), TxtDocRef);
    fila(QStringLiteral("Centro Resp.:"), txtCentroCosto, QStringLiteral("Coment:"), txtComentario);

    // The client group is shown only when the CLIENT parameter equals 1; Inicio decides this.
    frmcliente = new QGroupBox(QStringLiteral("Cliente"), this);
    auto* fc = new QGridLayout(frmcliente);
    txttarjeta = linea("txttarjeta", 8);
    txtLocal = linea("txtLocal", 1);
    // An empty mask removes any input mask, leaving only the one-character length limit.
    txtLocal->setInputMask(QString());
    cmdBuscarCliente = new QPushButton(QStringLiteral("..."), frmcliente);
    txtCliente = linea("txtCliente", 80);
    txtCliente->setReadOnly(true);
    TxtContacto = linea("TxtContacto", 12);
    TxtContacto->setReadOnly(true);
    txtpuntosdisp = linea("txtpuntosdisp", 12);
    txtpuntosdisp->setReadOnly(true);
    dcbLocal = combo("dcbLocal");
    fc->addWidget(new QLabel(QStringLiteral("Tarjeta:"), frmcliente), 0, 0);
    fc->addWidget(txttarjeta, 0, 1);
    fc->addWidget(txtLocal, 0, 2);
    fc->addWidget(cmdBuscarCliente, 0, 3);
    fc->addWidget(txtCliente, 0, 4);
    fc->addWidget(new QLabel(QStringLiteral("Puntos:"), frmcliente), 1, 0);
    fc->addWidget(TxtContacto, 1, 1);
    fc->addWidget(new QLabel(QStringLiteral("Puntos Disp."), frmcliente), 1, 2);
    fc->addWidget(txtpuntosdisp, 1, 3);
    fc->addWidget(new QLabel(QStringLiteral("Local:"), frmcliente), 1, 4);
    fc->addWidget(dcbLocal, 1, 5);
    raiz->addWidget(frmcliente);

    TDBGrid1 = new widgets::ArrayGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    QVector<widgets::ArrayColumn> cols(kColumnas);
    const char* titulos[kColumnas] = {"Item", "Código", "F5", "Descripción", "", "Marca", "Cantidad", "U/M",
                                      "Precio Unit", "Costo Unit.", "Cant. Equiv.", "codarticulo", "dsclarga",
                                      "Und Equiv.", "Cantidad Pedida", "Orden Compra", "Item O/C", "CodU/M ingreso",
                                      "cod U/Med Equiv", "Canjeable", "PuntosCanje", "Stock", "Preciomoneda",
                                      "Precio orig", "Id canje", "bSwCtrlStck"};
    // Hides every column after cCosto except cPuntos. Only code, quantity and price stay editable;
    // every other column is locked.
    for (int c = 0; c < kColumnas; ++c) {
        cols[c].caption = QString::fromUtf8(titulos[c]);
        cols[c].hidden = c > cCosto && c != cPuntos;
        cols[c].locked = c != cCodigo && c != cCantidad && c != cPrecio;
    }
    cols[cItem].width = 40;
    // The F5 and long-description mark columns render as buttons. Their clicks reach the
    // ButtonClick handler connected below.
    cols[cF5].button = true;
    cols[cF5].width = 24;
    cols[cDescripcion].width = 220;
    cols[cMarcaLarga].width = 16;
    cols[cMarcaLarga].button = true;
    raiz->addWidget(TDBGrid1, 1);
    TDBGrid1->setColumns(cols);

    auto* pie = new QHBoxLayout;
    cmdAgregar = new QPushButton(QStringLiteral("Agregar ítem"), this);
    cmdQuitar = new QPushButton(QStringLiteral("Quitar ítem"), this);
    lblTotal = new QLabel(QStringLiteral("TOTAL S/. 0.00"), this);
    txttipocambio = linea("txttipocambio", 12);
    txttipocambio->setText(QStringLiteral("0.00"));
    // Wide enough to show an amount like "00000.00", plus a small margin.
    txttipocambio->setMinimumWidth(txttipocambio->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
    cmdGrabar = new QPushButton(QStringLiteral("&Grabar"), this);
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pie->addWidget(cmdAgregar);
    pie->addWidget(cmdQuitar);
    pie->addStretch();
    pie->addWidget(new QLabel(QStringLiteral("T/C"), this));
    pie->addWidget(txttipocambio);
    pie->addWidget(lblTotal);
    pie->addWidget(cmdGrabar);
    pie->addWidget(cmdImprimir);
    pie->addWidget(cmdSalir);
    raiz->addLayout(pie);

    connect(ODCLTransaccion, &QComboBox::activated, this, [this] { cambiarTransaccion(); });
    connect(ODCLMoneda, &QComboBox::activated, this, [this] { cambiarMoneda(); });
    connect(txttipocambio, &QLineEdit::returnPressed, this, [this] { cambiarMoneda(); });
    connect(txttarjeta, &QLineEdit::returnPressed, this, [this] { buscarTarjeta(); });
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] { buscarTarjeta(); });
    // The "..." button opens the client search with this dialog as receiver, so the choice arrives
    // in recibirClient/recibirCliente. A valid card is passed already formatted; an invalid one is
    // passed as empty text. Points are recomputed once the search returns.
    connect(cmdBuscarCliente, &QPushButton::clicked, this, [this] {
        frmBusquedaCliente::Buscar(this, QStringLiteral("Cliente"), kCanjeNinguno, *this,
                                   formatoTarjeta(txttarjeta->text()).value_or(QString()));
        Calcula_Puntos();
    });
    connect(cmdAgregar, &QPushButton::clicked, this, [this] { agregarFila(); });
    connect(cmdQuitar, &QPushButton::clicked, this, [this] { quitarFila(); });
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    const std::pair<QKeySequence, QPushButton*> teclas[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_G), cmdGrabar},
        {QKeySequence(Qt::CTRL | Qt::Key_I), cmdImprimir},
        {QKeySequence(Qt::CTRL | Qt::Key_S), cmdSalir},
    };
    for (const auto& [tecla, boton] : teclas)
        connect(new QShortcut(tecla, this), &QShortcut::activated, boton, [boton] {
            if (boton->isVisible() && boton->isEnabled()) boton->click();
        });
    // Watches mouse releases on the grid so eventFilter can explain why the grid is disabled.
    TDBGrid1->viewport()->installEventFilter(this);
    // F5 opens the article search for the current row. With no current row, currentIndex().row()
    // is -1, and std::max turns it into row 0.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            [this] { buscarEnGrilla(std::max(0, TDBGrid1->currentIndex().row())); });
    // Any button column other than cMarcaLarga opens the article search for that row. The mark
    // column opens the long-description editor: mode 0 when inserting, 3 otherwise. Only in insert
    // mode is the result stored, cut to 500 characters and marked "*" when not blank.
    connect(TDBGrid1, &widgets::ArrayGrid::ButtonClick, this, [this](int r, int c) {
        if (c != cMarcaLarga) return buscarEnGrilla(r);
        auto* m = TDBGrid1->arreglo();
        const QString larga = frmDescLarga::Editar(this, m->cell(r, cDscLarga), modo_ == 0 ? 0 : 3);
        if (modo_ != 0) return;
        m->setCell(r, cDscLarga, larga.left(500));
        m->setCell(r, cMarcaLarga, larga.trimmed().isEmpty() ? QString() : QStringLiteral("*"));
    });
    // Changing the code looks up the article, which refills the whole row. A change to code,
    // quantity or price then refreshes the total and the points.
    connect(TDBGrid1, &widgets::ArrayGrid::AfterColUpdate, this, [this](int r, int c) {
        if (c == cCodigo) Busca_Articulo(r, TDBGrid1->arreglo()->cell(r, cCodigo));
        if (c == cCodigo || c == cCantidad || c == cPrecio) {
            Calcula_TotalSalida();
            Calcula_Puntos();
        }
    });
}

// True when the selected transaction's type is a redemption (canje).
bool frmNotaSalidaEdit::esCanje() const { return tipoSalida(ODCLTransaccion->codigoActual()).canje; }

// Fills every combo for the current mode, so it must run after modo_ is set.
void frmNotaSalidaEdit::llenarCombos() {
    // VENTA counts as on whenever the parameter differs from a default-constructed Decimal.
    const bool venta = ValorParametro(QStringLiteral("VENTA")) != Decimal();
    // In insert mode without VENTA, transaction '06' is left out of the list.
    llenar(ODCLTransaccion,
           QStringLiteral("Select * from TipoTransaccion where nProceden=2") +
               (modo_ == 0 && !venta ? QStringLiteral(" and cIdTipTra <> '06'  ") : QString()),
           "cDscTrans", "cIdTipTra", true);
    // With exactly two entries, index 1 is selected automatically, e.g. entries [X, A] select A.
    if (ODCLTransaccion->count() == 2) ODCLTransaccion->setCurrentIndex(1);
    llenar(ODCLResponsable,
           QStringLiteral("Select Personal_Id, RTrim(Apellido_Paterno) + ' ' + RTrim(Apellido_Materno) + ' ' + "
                          "RTrim(Nombres) as Nombre from usuario order by 2"),
           "Nombre", "Personal_Id", true);
    // The responsible person defaults to the current user. Only an administrator (gvAdministrador
    // equal to 1) may change it.
    ODCLResponsable->setCodigoActual(gsPersonalId);
    ODCLResponsable->setEnabled(gvAdministrador.toInt() == 1);
    llenar(ODCLAlmacen, QStringLiteral("Select * from Almacen "), "vDscAlmac", "cCodAlmac", true);
    llenar(ODCLAlmacen2, QStringLiteral("Select * from Almacen "), "vDscAlmac", "cCodAlmac", true);
    // Each warehouse combo selects index 1 when it has more than one entry.
    if (ODCLAlmacen->count() > 1) ODCLAlmacen->setCurrentIndex(1);
    if (ODCLAlmacen2->count() > 1) ODCLAlmacen2->setCurrentIndex(1);
    llenar(ODCLMoneda, QStringLiteral("Select * from tmonedas order by cnomb_mone"), "cnomb_mone", "cMoneda", false);
    // Currency starts at "N", which Calcula_TotalSalida shows as S/.
    ODCLMoneda->setCodigoActual(QStringLiteral("N"));
    llenar(ODCLTipoItem, QStringLiteral("Select * from TipoItem "), "vDscItem", "cIdTipItm", true);
    if (ODCLTipoItem->count() > 1) ODCLTipoItem->setCurrentIndex(1);
    llenar(ODclTipDoc, QStringLiteral("Select * from TipoDocumento"), "cAbrevDoc", "cIdTipDoc", true);
    dcbLocal->limpiar();
    // Locals come from the client database and are loaded only while that connection is open;
    // otherwise dcbLocal stays empty.
    if (gcnCliente.isOpen()) llenar(dcbLocal, QStringLiteral("SELECT idlocal,dsclocal FROM local"), "dsclocal", "idlocal", false, gcnCliente);
}

// Must be called once after construction, with the mode 0 to 3 and, except when inserting, the
// code of the saved issue.
void frmNotaSalidaEdit::Inicio(int modo, const QString& codigo) {
    modo_ = modo;
    setWindowTitle(QString::fromUtf8(kTitulos[std::clamp(modo, 0, 3)]));
    const bool clientes = ValorParametro(QStringLiteral("CLIENT")) == Decimal::fromInt(1);
    // When BDMDB is 1 and the client connection cannot be opened, the user is warned and card
    // entry and client search are disabled. The dialog itself still opens.
    if (ValorParametro(QStringLiteral("BDMDB")) == Decimal::fromInt(1) && !gcnCliente.isOpen() &&
        !clsDBAdmin::AbrirBD(gcnCliente, gsConexionCliente)) {
        aviso(QStringLiteral("Conexión a la Base de Datos Fallida"), QString(), MsgIcon::Critical);
        txttarjeta->setEnabled(false);
        cmdBuscarCliente->setEnabled(false);
    }
    frmcliente->setVisible(clientes);
    llenarCombos();
    // Both point fields start at 0. tomarCliente, or cargar for a redemption, replaces them.
    TxtContacto->setText(QStringLiteral("0"));
    txtpuntosdisp->setText(QStringLiteral("0"));
    // Insert: the code from SiguienteCodigo(4) is split into a 3-character serie and the rest, and
    // the grid starts with one empty row. The grid is usable only once a transaction is chosen,
    // and nothing is printable until the issue is saved.
    if (modo == 0) {
        const QString cod = SiguienteCodigo(4);
        txtSerie->setText(cod.left(3));
        TxtNumero->setText(cod.mid(3));
        TDBGrid1->setArray({});
        agregarFila();
        TDBGrid1->setEnabled(!ODCLTransaccion->codigoActual().isEmpty());
        cmdImprimir->setEnabled(false);
    } else {
        cargar(codigo);
        for (QWidget* x : std::initializer_list<QWidget*>{ODCLResponsable, ODCLTipoItem, ODCLMoneda, ODCLAlmacen,
                                                          ODCLAlmacen2, ODCLTransaccion, txttarjeta, txtLocal,
                                                          cmdBuscarCliente, cmdAgregar, cmdQuitar})
            x->setEnabled(false);
        auto* m = TDBGrid1->arreglo();
        for (int c = 0; c < kColumnas; ++c) m->column(c).locked = true;
        TDBGrid1->aplicarColumnas();
        // View mode also disables the remaining fields and hides Grabar, which disables Ctrl+G as
        // well.
        if (modo == 3) {
            for (QWidget* x : std::initializer_list<QWidget*>{txtfechatrans, ODclTipDoc, TxtSerieRef, TxtDocRef,
                                                              txtCentroCosto, txtComentario})
                x->setEnabled(false);
            cmdGrabar->hide();
        }
    }
    // Applies the visibility rules for the loaded or preselected transaction and shows the
    // starting total.
    cambiarTransaccion();
    Calcula_TotalSalida();
    // Prompts for a transaction when nothing was preselected while inserting.
    if (modo == 0 && ODCLTransaccion->codigoActual().isEmpty())
        widgets::BalloonHint::mostrar(ODCLTransaccion, QStringLiteral("Kordalmen"),
                                      QStringLiteral("Seleccione un tipo de transacción."));
}

// Only in insert mode, and while the grid is disabled because no transaction is chosen, does a
// click on the grid show a warning balloon. The event is always passed on to QDialog.
bool frmNotaSalidaEdit::eventFilter(QObject* watched, QEvent* event) {
    // on the release: the press has just hidden any balloon shown before
    if (watched == TDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease && modo_ == 0 &&
        !TDBGrid1->isEnabled())
        widgets::BalloonHint::mostrar(TDBGrid1, QStringLiteral("Advertencia"),
                                      QStringLiteral("Debe seleccionar un tipo de transacción."));
    return QDialog::eventFilter(watched, event);
}

// Maps a validation field to the widget its balloon points at. Lines, and any value that falls
// through, map to the grid.
QWidget* frmNotaSalidaEdit::campo(CampoSalida c) const {
    switch (c) {
    case CampoSalida::TipoItem: return ODCLTipoItem;
    case CampoSalida::Responsable: return ODCLResponsable;
    case CampoSalida::Fecha: return txtfechatrans;
    case CampoSalida::Almacen: return ODCLAlmacen;
    case CampoSalida::Transaccion: return ODCLTransaccion;
    case CampoSalida::CentroCosto: return txtCentroCosto;
    case CampoSalida::AlmacenDestino: return ODCLAlmacen2;
    case CampoSalida::Lineas: break;
    }
    return TDBGrid1;
}

// Inserting yields no lines, since nothing has been saved yet. Otherwise the print header is
// loaded first, then the saved ticket is read by type 2 and the full code (serie followed by
// number).
QStringList frmNotaSalidaEdit::ticket() const {
    if (modo_ == 0) return {};
    CargarCabeceraImpresion();
    return lineasTicket(gasCabecera, leerTicket(gcnBD, 2, txtSerie->text() + TxtNumero->text()));
}

// Prints only when ticket() returned lines.
void frmNotaSalidaEdit::imprimir() {
    const QStringList lineas = ticket();
    if (!lineas.isEmpty()) imprimirTicket(this, lineas);
}

// Loads a saved issue (nTipMov 2). When no header is found it returns at once, leaving fields and
// grid as Inicio set them.
void frmNotaSalidaEdit::cargar(const QString& codigo) {
    db::Recordset h = gcnBD.Execute(QStringLiteral("Select * from MovAlmacen Where nTipMov=2 and cCodMovAl = @c"),
                                    {{"@c", codigo}});
    if (!h.isOpen() || h.Eof()) return;
    txtSerie->setText(codigo.left(3));
    TxtNumero->setText(codigo.mid(3));
    txtFecha->setDateTime(h["dtfecharg"].Value().toDateTime());
    txtfechatrans->setDateTime(h["dtFechMov"].Value().toDateTime());
    ODCLTransaccion->setCodigoActual(h["cIdTipTra"].text());
    ODCLResponsable->setCodigoActual(h["cUsrRespo"].text());
    ODCLAlmacen->setCodigoActual(h["cCodAlmac"].text());
    ODCLAlmacen2->setCodigoActual(h["cCodAlmac2"].text());
    ODCLMoneda->setCodigoActual(h["cCodMoned"].text());
    ODCLTipoItem->setCodigoActual(h["cIdTipItm"].text());
    ODclTipDoc->setCodigoActual(h["cIdTipDoc"].text());
    TxtSerieRef->setText(h["cSerieDocRef"].text().trimmed());
    TxtDocRef->setText(h["cDocRefer"].text().trimmed());
    txtCentroCosto->setText(h["cCodcosto"].text().trimmed());
    txtComentario->setText(h["vObseAdic"].text().trimmed());
    txttarjeta->setText(h["vRuc_Tarj"].text().trimmed());
    txtCliente->setText(h["vContProv"].text().trimmed());
    // cUsrRecog feeds both the local number field and the local combo.
    txtLocal->setText(h["cUsrRecog"].text().trimmed());
    dcbLocal->setCodigoActual(h["cUsrRecog"].text());
    // Exchange rate and header points come straight from the saved header.
    txttipocambio->setText(texto(h["nTipoCambio"].Value().toDecimal()));
    TxtContacto->setText(h["nPuntosCanje"].text().trimmed());
    // The LEFT OUTER JOIN keeps lines whose article is no longer found; those rows get empty code
    // and description.
    db::Recordset l = gcnBD.Execute(
        QStringLiteral("SELECT s.*, a.cCodCatal as CodArt, a.vDscartic as DscArt, a.bSwCnjb, a.bSwCtrlStck, "
                       "(Select u.vDscCrta from UnidadMedida u where u.cUndmedid=s.cUndmedid) as UndMedArt "
                       "FROM MovAlmacend s LEFT OUTER JOIN articulo a ON s.cCodidart=a.cCodArtic "
                       "Where s.nTipMov=2 and s.cCodMovAl = @c Order by nNmtItmMv"),
        {{"@c", codigo}});
    widgets::TextArray filas;
    for (; l.isOpen() && !l.Eof(); l.MoveNext()) {
        QStringList r(kColumnas);
        r[cItem] = l["nNmtItmMv"].text();
        r[cCodigo] = l["CodArt"].text().trimmed();
        r[cDescripcion] = l["DscArt"].text().trimmed();
        r[cCantidad] = texto(l["nQtdMovim"].Value().toDecimal());
        r[cUM] = l["UndMedArt"].text().trimmed();
        r[cPrecio] = texto(l["nPreciocom"].Value().toDecimal());
        // Cost is not reloaded; every saved row shows 0.
        r[cCosto] = QStringLiteral("0");
        r[cArticulo] = l["cCodidart"].text().trimmed();
        r[cDscLarga] = l["vDscLarga"].text().trimmed();
        // The mark column shows "*" only when a long description was saved.
        r[cMarcaLarga] = r[cDscLarga].isEmpty() ? QString() : QStringLiteral("*");
        r[cUndEquiv] = l["cUndEquiv"].text().trimmed();
        r[cCanjeable] = l["bSwCnjb"].toBool() ? QStringLiteral("1") : QStringLiteral("0");
        r[cPuntos] = l["nPuntosCanje"].text().trimmed();
        r[cPrecioOrig] = texto(l["nCostoArt"].Value().toDecimal());
        r[cIdCanje] = l["iIdCanje"].text().trimmed();
        r[cCtrlStock] = l["bSwCtrlStck"].toBool() ? QStringLiteral("1") : QStringLiteral("0");
        filas.push_back(r);
    }
    TDBGrid1->setArray(filas);
    // a redemption shows the points it spent (its header carries none)
    if (tipoSalida(ODCLTransaccion->codigoActual()).canje)
        TxtContacto->setText(QString::number(-puntosDisponibles(0, lineas())));
}

// Applies the chosen transaction's rules to the visible fields and to the grid.
void frmNotaSalidaEdit::cambiarTransaccion() {
    const QString t = ODCLTransaccion->codigoActual();
    const TipoSalida& tipo = tipoSalida(t);
    // A redemption needs the client database while inserting. If it is closed, the user is warned,
    // index 0 is selected, and the function re-runs for that entry. This relies on index 0 not
    // being a redemption type.
    if (tipo.canje && modo_ == 0 && !gcnCliente.isOpen()) {
        aviso(QStringLiteral("No se pudo conectar a la Base de Datos de Clientes"), QString(), MsgIcon::Critical);
        ODCLTransaccion->setCurrentIndex(0);
        return cambiarTransaccion();
    }
    // Local and point fields appear only for redemptions; the destination warehouse appears only
    // for transfers.
    dcbLocal->setVisible(tipo.canje);
    TxtContacto->setVisible(tipo.canje);
    txtpuntosdisp->setVisible(tipo.canje);
    lblAlmacen2->setVisible(tipo.transferencia);
    ODCLAlmacen2->setVisible(tipo.transferencia);
    // Only while inserting do grid and Agregar follow whether a transaction is chosen.
    // Calcula_Puntos can still disable Agregar afterwards.
    if (modo_ == 0) {
        TDBGrid1->setEnabled(!t.isEmpty());
        cmdAgregar->setEnabled(!t.isEmpty());
    }
}

// Takes a client found by card and fills the client fields. Both point fields get the client's
// balance. For a redemption with no points the user is warned, but the client is still kept.
void frmNotaSalidaEdit::tomarCliente(const ClienteTarjeta& c) {
    cliente_ = c;
    txttarjeta->setText(c.tarjeta);
    txtCliente->setText(c.nombre);
    txtLocal->setText(QString::number(c.local));
    dcbLocal->setCodigoActual(QString::number(c.local));
    TxtContacto->setText(QString::number(c.puntos));
    txtpuntosdisp->setText(QString::number(c.puntos));
    if (esCanje() && c.puntos <= 0)
        aviso(QStringLiteral("El Cliente no tiene puntos acumulados para canje"), QStringLiteral("Advertencia"));
    Calcula_Puntos();
}

// Looks up the typed card and local; it works only while inserting.
void frmNotaSalidaEdit::buscarTarjeta() {
    if (modo_ != 0) return;
    const auto tarjeta = formatoTarjeta(txttarjeta->text());
    if (!tarjeta) return aviso(QString::fromUtf8(kTarjetaNoValida), QStringLiteral("Advertencia"));
    // The card is written back in its normalised form.
    txttarjeta->setText(*tarjeta);
    if (!gcnCliente.isOpen()) return aviso(QStringLiteral("No se pudo conectar a la Base de Datos de Clientes"), QString());
    // Local text that is not a number counts as 0.
    const int local = txtLocal->text().trimmed().toInt();
    const std::vector<ClienteTarjeta> cs = buscarClientes(gcnCliente, *tarjeta, local);
    // The previous client is dropped before the result is checked. A failed lookup therefore
    // leaves no client, and Grabar then refuses a redemption.
    cliente_.reset();
    if (cs.empty()) {
        txtCliente->setText(QStringLiteral("Cliente no existe "));
        return aviso(QStringLiteral("Número de tarjeta no registrada"), QStringLiteral("Advertencia"));
    }
    // Several matches open the chooser filtered by the card; the choice comes back through
    // recibirCliente.
    if (cs.size() > 1) {
        frmBusquedaCliente::Buscar(this, QStringLiteral("Cliente"), kCanjeNinguno, *this, *tarjeta);
        return;
    }
    // An inactive card shows the name but the client is not taken.
    if (!cs[0].activo) {
        txtCliente->setText(cs[0].nombre);
        return aviso(QStringLiteral("La Tarjeta del Cliente se encuentra INACTIVA"), QStringLiteral("Advertencia"));
    }
    tomarCliente(cs[0]);
}

// Returns false, rejecting the choice, when ValidarClienteElegido gives a reason. Otherwise the
// client is re-read by card and local, and the first match is taken. It returns true even when
// none is found.
bool frmNotaSalidaEdit::recibirCliente(const ClienteElegido& c) {
    const QString rechazo = ValidarClienteElegido(c);
    if (!rechazo.isEmpty()) {
        aviso(rechazo, QStringLiteral("Advertencia"));
        return false;
    }
    const auto cs = buscarClientes(gcnCliente, c.tarjeta.trimmed(), c.local.trimmed().toInt());
    if (!cs.empty()) tomarCliente(cs[0]);
    return true;
}

QString frmNotaSalidaEdit::almacenDescripcion() const { return ODCLAlmacen->currentText(); }

// Refuses an article already present on another row, comparing trimmed internal codes. The row
// being searched is skipped, so picking again for the same row is allowed.
bool frmNotaSalidaEdit::recibirArticulo(const ArticuloElegido& a) {
    const auto* m = TDBGrid1->arreglo();
    for (int r = 0; r < m->rowCount(); ++r)
        if (r != filaBusqueda_ && m->cell(r, cArticulo).trimmed() == a.codInterno.trimmed()) {
            aviso(MensajeArticuloRepetido(a.descripcion), QStringLiteral("Advertencia"));
            return false;
        }
    return Busca_Articulo(filaBusqueda_, a.codigo);
}

// Only while inserting, and only with a transaction and warehouse chosen. The row is stored in
// filaBusqueda_ for recibirArticulo, and the search mode comes from the transaction type.
void frmNotaSalidaEdit::buscarEnGrilla(int fila) {
    if (modo_ != 0) return;
    if (ODCLTransaccion->codigoActual().isEmpty())
        return aviso(QStringLiteral("Seleccione el tipo de transaccion"), QStringLiteral("Advertencia"));
    if (ODCLAlmacen->codigoActual().isEmpty()) return aviso(QStringLiteral("Seleccione un almacen"), QStringLiteral("Advertencia"));
    filaBusqueda_ = fila;
    frmBusquedaCliente::Buscar(this, QStringLiteral("Articulo"), tipoSalida(ODCLTransaccion->codigoActual()).modoBusqueda, *this);
}

// Overwrites a row with a looked-up article. The long description and its mark are cleared. Cost
// is written with four decimals.
void frmNotaSalidaEdit::ponerFila(int fila, const LineaSalida& l) {
    auto* m = TDBGrid1->arreglo();
    m->setCell(fila, cCodigo, l.codigo);
    m->setCell(fila, cDescripcion, l.descripcion);
    m->setCell(fila, cMarcaLarga, QString());
    m->setCell(fila, cDscLarga, QString());
    m->setCell(fila, cCantidad, l.cantidad);
    m->setCell(fila, cUM, l.unidad);
    m->setCell(fila, cPrecio, l.precio);
    m->setCell(fila, cCosto, QString::fromStdString(l.costo.rescaled(4).toString()));
    m->setCell(fila, cArticulo, l.articulo);
    // cUndEquiv also gets the unit, because lineas() reads the unit back from that column and not
    // from cUM.
    m->setCell(fila, cUndEquiv, l.unidad);
    m->setCell(fila, cCanjeable, l.canjeable ? QStringLiteral("1") : QStringLiteral("0"));
    m->setCell(fila, cPuntos, QString::number(l.puntosUnidad));
    m->setCell(fila, cStock, QString::fromStdString(l.stock.toString()));
    m->setCell(fila, cMoneda, l.monedaPrecio);
    m->setCell(fila, cPrecioOrig, texto(l.precioOriginal));
    m->setCell(fila, cCtrlStock, l.controlStock ? QStringLiteral("1") : QStringLiteral("0"));
}

// Looks the code up in the chosen warehouse, with the redemption flag. On failure it shows the
// returned message, leaves the row untouched and returns false.
bool frmNotaSalidaEdit::Busca_Articulo(int fila, const QString& codigo) {
    const ArticuloBuscado b = buscarArticulo(gcnBD, codigo, ODCLAlmacen->codigoActual(), esCanje());
    if (!b.linea) {
        aviso(b.mensaje, QStringLiteral("Advertencia"));
        return false;
    }
    LineaSalida l = *b.linea;
    // Converts the article's original price into the dialog's currency using the typed exchange
    // rate. Unreadable rate text becomes a zero Decimal.
    const auto p = precioEnMoneda(l.precioOriginal, l.monedaPrecio, l.precioOriginal, ODCLMoneda->codigoActual(),
                                  numeroTecleado(txttipocambio->text()).value_or(Decimal()));
    // The converted price is used only when positive; otherwise the line keeps the price the
    // lookup returned.
    if (p && p->sign() > 0) l.precio = texto(*p);
    ponerFila(fila, l);
    Calcula_TotalSalida();
    Calcula_Puntos();
    return true;
}

// Appends a numbered empty row. For a redemption it refuses while the available points are
// negative.
void frmNotaSalidaEdit::agregarFila() {
    auto* m = TDBGrid1->arreglo();
    if (esCanje() && txtpuntosdisp->text().toInt() < 0)
        return aviso(QStringLiteral("El cliente no cuenta con los puntos necesarios "), QStringLiteral("Advertencia"));
    QStringList r(kColumnas);
    r[cItem] = QString::number(m->rowCount() + 1);
    // Quantity, price and cost start at "0.00". So do columns 10 and 14, titled "Cant. Equiv." and
    // "Cantidad Pedida".
    for (int c : {int(cCantidad), int(cPrecio), int(cCosto), 10, 14}) r[c] = QStringLiteral("0.00");
    m->appendRow(r);
}

// Removes the current row, if any, then renumbers items from 1. For example, removing item 2 of 3
// makes the old item 3 become 2.
void frmNotaSalidaEdit::quitarFila() {
    auto* m = TDBGrid1->arreglo();
    const int r = TDBGrid1->currentIndex().row();
    if (r < 0 || r >= m->rowCount()) return;
    m->removeRowAt(r);
    for (int i = 0; i < m->rowCount(); ++i) m->setCell(i, cItem, QString::number(i + 1));
    Calcula_TotalSalida();
    Calcula_Puntos();
}

// Reads the grid back as lines. Numeric text that cannot be parsed becomes a zero Decimal; integer
// text that cannot be parsed becomes 0.
std::vector<LineaSalida> frmNotaSalidaEdit::lineas() const {
    std::vector<LineaSalida> out;
    const auto* m = TDBGrid1->arreglo();
    for (int r = 0; r < m->rowCount(); ++r) {
        LineaSalida l;
        l.item = m->cell(r, cItem).toInt();
        l.codigo = m->cell(r, cCodigo);
        l.articulo = m->cell(r, cArticulo);
        l.descripcion = m->cell(r, cDescripcion);
        l.descripcionLarga = m->cell(r, cDscLarga);
        l.cantidad = m->cell(r, cCantidad);
        l.precio = m->cell(r, cPrecio);
        l.unidad = m->cell(r, cUndEquiv);
        l.canjeable = m->cell(r, cCanjeable) == QLatin1String("1");
        l.puntosUnidad = m->cell(r, cPuntos).toInt();
        l.stock = numeroTecleado(m->cell(r, cStock)).value_or(Decimal());
        l.controlStock = m->cell(r, cCtrlStock) == QLatin1String("1");
        l.monedaPrecio = m->cell(r, cMoneda);
        l.precioOriginal = numeroTecleado(m->cell(r, cPrecioOrig)).value_or(Decimal());
        l.costo = numeroTecleado(m->cell(r, cCosto)).value_or(Decimal());
        l.idCanje = m->cell(r, cIdCanje).toInt();
        out.push_back(l);
    }
    return out;
}

// Only for redemptions: the available points are recomputed from the client's points in
// TxtContacto and the current lines. Agregar stays enabled only while inserting and while the
// result is not negative.
void frmNotaSalidaEdit::Calcula_Puntos() {
    if (!esCanje()) return;
    const int disponibles = puntosDisponibles(TxtContacto->text().trimmed().toInt(), lineas());
    txtpuntosdisp->setText(QString::number(disponibles));
    cmdAgregar->setEnabled(modo_ == 0 && disponibles >= 0);
}

// Re-prices every row that has an article into the selected currency. An unreadable exchange rate
// stops before any row changes.
void frmNotaSalidaEdit::cambiarMoneda() {
    const auto tc = numeroTecleado(txttipocambio->text());
    if (!tc) return aviso(QStringLiteral("Ingrese un Tipo de Cambio correcto"), QStringLiteral("Advertencia"));
    auto* m = TDBGrid1->arreglo();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->cell(r, cArticulo).trimmed().isEmpty()) continue;
        const auto p = precioEnMoneda(numeroTecleado(m->cell(r, cPrecio)).value_or(Decimal()), m->cell(r, cMoneda),
                                      numeroTecleado(m->cell(r, cPrecioOrig)).value_or(Decimal()),
                                      ODCLMoneda->codigoActual(), *tc);
        // A failed conversion stops the loop. Rows already converted keep their new price, and the
        // total is not recomputed.
        if (!p) return aviso(QStringLiteral("Ingrese Tipo de Cambio"), QStringLiteral("Advertencia"));
        m->setCell(r, cPrecio, texto(*p));
    }
    Calcula_TotalSalida();
}

void frmNotaSalidaEdit::Calcula_TotalSalida() {
    // Currency "N" shows S/.; any other code shows US$.
    const QString simbolo = ODCLMoneda->codigoActual() == QLatin1String("N") ? QStringLiteral("S/.") : QStringLiteral("US$");
    lblTotal->setText(QStringLiteral("TOTAL %1 %2").arg(simbolo, texto(totalSalida(lineas()))));
}

// Checks run in order and the first failure stops saving. In insert mode the lines come first,
// then header completeness, the closed period and the redemption client. Returns true only after a
// successful save.
bool frmNotaSalidaEdit::Grabar() {
    widgets::BalloonHint::ocultarActual();
    const std::vector<LineaSalida> ls = lineas();
    const bool canje = esCanje();
    if (modo_ == 0) {
        const QString m = validarLineas(ls, canje, TxtContacto->text().trimmed().toInt());
        if (!m.isEmpty()) {
            widgets::BalloonHint::mostrar(TDBGrid1, kTituloValidacion, m);
            return false;
        }
    }
    CabeceraSalida h;
    h.tipoItem = ODCLTipoItem->codigoActual();
    h.responsable = ODCLResponsable->codigoActual();
    h.almacen = ODCLAlmacen->codigoActual();
    h.almacenDestino = ODCLAlmacen2->codigoActual();
    h.transaccion = ODCLTransaccion->codigoActual();
    // Only an invalid date counts as missing.
    h.fechaValida = txtfechatrans->dateTime().isValid();
    // An empty cost centre passes. A filled one must exist in PcCosto.
    h.centroCostoValido = txtCentroCosto->text().trimmed().isEmpty() ||
                          gcnBD.Execute(QStringLiteral("SELECT count(*) FROM PcCosto WHERE cid_ccosto = @c"),
                                        {{"@c", txtCentroCosto->text().trimmed()}}).Fields(0).toInt() > 0;
    h.filas = int(ls.size());
    const QStringList faltan = faltantesCabecera(h);
    // One missing item gets a balloon on its own widget; several are listed together in one
    // message box.
    if (faltan.size() == 1) {
        widgets::BalloonHint::mostrar(campo(campoFaltante(faltan[0])), kTituloValidacion, mensajeFaltante(faltan[0]));
        return false;
    }
    if (!faltan.isEmpty()) {
        aviso(QStringLiteral("Falta ingresar los siguientes datos:\n") + faltan.join('\n'), QStringLiteral("Consistencia"));
        return false;
    }
    if (fechaEnPeriodoCerrado(gcnBD, txtfechatrans->dateTime())) {
        widgets::BalloonHint::mostrar(txtfechatrans, kTituloValidacion,
                                      QStringLiteral("La fecha de salida ingresada corresponde a un periodo cerrado"));
        return false;
    }
    if (canje && modo_ == 0 && !cliente_) {
        widgets::BalloonHint::mostrar(txttarjeta, kTituloValidacion, QStringLiteral("Seleccione un Cliente"));
        return false;
    }
    CabeceraMovimiento c;
    c.codigo = txtSerie->text() + TxtNumero->text();
    c.fechaRegistro = txtFecha->dateTime();
    c.fechaMovimiento = txtfechatrans->dateTime();
    c.centroCosto = txtCentroCosto->text().trimmed();
    c.almacen = h.almacen;
    c.comentario = txtComentario->text();
    c.total = totalSalida(ls);
    c.transaccion = h.transaccion;
    c.tipoDocumento = ODclTipDoc->codigoActual();
    c.tipoItem = h.tipoItem;
    c.responsable = h.responsable;
    c.serieDocRef = TxtSerieRef->text();
    c.docRef = TxtDocRef->text();
    // The provider field stores the client number when a client was taken, and is empty otherwise.
    c.proveedor = cliente_ ? QString::number(cliente_->cliente) : QString();
    c.contacto = txtCliente->text();
    c.moneda = ODCLMoneda->codigoActual();
    c.anioProyecto = QStringLiteral("2005");
    c.tarjeta = txttarjeta->text().trimmed();
    c.tipoCambio = numeroTecleado(txttipocambio->text()).value_or(Decimal());
    c.almacenDestino = h.almacenDestino;
    std::optional<ClienteCanje> cc;
    // Only new redemptions build the client record. cliente_ is set here, because the check above
    // returns when it is empty.
    if (canje && modo_ == 0) {
        cc = ClienteCanje{cliente_->cliente, cliente_->local, cliente_->tarjeta, cliente_->nombre, cliente_->nacimiento,
                          gsUsuario};
        const QString m = validarCanjes(gcnBD, *cc, c.fechaRegistro.date(), ls);
        if (!m.isEmpty()) {
            aviso(m, QString(), MsgIcon::Critical);
            return false;
        }
    }
    try {
        // The code generator is handed to guardarNotaSalida, which returns the result kept in
        // guardado_. A rejected redemption or a database error is shown, and the dialog stays
        // open.
        guardado_ = guardarNotaSalida(gcnBD, &gcnCliente, modo_, c, ls, cc ? &*cc : nullptr,
                                      [] { return SiguienteCodigo(4); });
    } catch (const CanjeRechazado& e) {
        aviso(QString::fromUtf8(e.what()), QStringLiteral("Error"), MsgIcon::Critical);
        return false;
    } catch (const db::Error& e) {
        aviso(e.description(), QStringLiteral("Error"), MsgIcon::Critical);
        return false;
    }
    // Closes the dialog as accepted only after a successful save.
    accept();
    return true;
}
