#pragma once
// The search control: a caption, a short code box, a small button and a label
// with the description of the code. Enter (or leaving the box) looks the code
// up on a connection of its own made from Conexion; the button, F2 or F3 open
// the search dialog. The hosting editor reacts to its events.
#include "db/recordset.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <stdexcept>

class QLabel;
class QLineEdit;
class QToolButton;

// An invalid property value (the message is the one users see).
class ctlBuscadorError : public std::runtime_error {
public:
    explicit ctlBuscadorError(const QString& text) : std::runtime_error(text.toStdString()), texto(text) {}
    QString texto;
};

class ctlBuscador : public QWidget {
    Q_OBJECT
    // Reached by name by the shared enabling helper (HabilitarPorTipo).
    Q_PROPERTY(bool ControlEnabled READ ControlEnabled WRITE setControlEnabled)
    Q_PROPERTY(QString CodigoText READ CodigoText WRITE setCodigoText USER true)
public:
    explicit ctlBuscador(QWidget* parent = nullptr);

    // --- behaviour properties --------------------------------------------
    QString CodigoText() const;
    // Checks every character against CodigoTipoTexto (throws ctlBuscadorError,
    // keeping the previous text) and stores it in upper case; no lookup.
    void setCodigoText(const QString& text);
    QString Conexion;          // connection text of the lookups; empty: lookups do nothing
    QString StoreProcedure;    // list procedure; when set, lookups and the dialog call it
    QString SelectGeneral;     // SELECT used when no procedure is set
    QString SelectFiltro;      // column compared with the code in the SELECT case
    // Further arguments, written as SQL by the editor (a value in them goes
    // between quotes through ComillaSQL); the typed code is never pasted.
    QString Parametro1, Parametro2;
    int CodigoTipoTexto() const { return tipoTexto_; }
    void setCodigoTipoTexto(int tipo);  // 0 numeric, 1 alphabetic, 2 anything; clears code and description
    bool CodigoCerosIzquierda = true;
    int CodigoMaxLength() const { return maxLength_; }
    void setCodigoMaxLength(int n);     // 0 = no limit
    // One value shared by every search control of the application.
    static bool MsgCodNoExiste();
    static void setMsgCodNoExiste(bool on);
    bool LostFocusAutomatic = false;
    bool BotonClickCall = false;
    bool ControlEnabled() const { return enabled_; }
    void setControlEnabled(bool on);
    bool CodigoLoked() const;
    void setCodigoLoked(bool on);
    QString CaptionAyuda, CaptionLeyenda, Ncol, Condicion;
    QColor ColorFila = Qt::white;

    // --- look ---------------------------------------------------------------
    QString EtiquetaCaption() const;
    void setEtiquetaCaption(const QString& text);
    int EtiquetaWidth() const { return etiquetaW_; }   // twips
    void setEtiquetaWidth(int twips);
    void setEtiquetaAlignment(int a);
    void setEtiquetaBackColor(const QColor& c);
    void setEtiquetaFont(const QFont& f);
    int CodigoWidth() const { return codigoW_; }       // twips
    void setCodigoWidth(int twips);
    void setCodigoAlignment(int a);
    void setCodigoBorderStyle(int style);
    int CodigoAppearance() const { return codigoAppearance_; }
    void setCodigoAppearance(int a);  // 0 flat, 1 3-D; anything else throws
    void setCodigoBackColor(const QColor& c);
    void setCodigoFont(const QFont& f);
    QString DescripcionCaption() const;
    void setDescripcionCaption(const QString& text);
    bool DescripcionVisible() const { return descVisible_; }
    void setDescripcionVisible(bool on);
    int DescripcionWidth() const { return descW_; }    // twips
    void setDescripcionWidth(int twips);
    void setDescripcionAlignment(int a);
    void setDescripcionBorderStyle(int style);
    void setDescripcionAppearance(int a);
    void setDescripcionBackColor(const QColor& c);
    void setDescripcionFont(const QFont& f);
    void setControlBackStyle(int style);  // 0 transparent, 1 opaque
    void setBackColor(const QColor& c);
    void setControlFont(const QFont& f);

    // --- methods -------------------------------------------------------------
    void RecuperaDatos();        // lookup with messages and events
    void RecuperaDatosSimple();  // quiet lookup (leaving the code box)
    void CodigoSetFocus();
    void CallBoton_Click();

    // The text a lookup sends; the code (after zero padding) is bound to its
    // @codigo, never pasted into it.
    QString TextoBusqueda() const;

    // Parts, for editors and tests.
    QLabel* lblEtiqueta;
    QLineEdit* txtCodigo;
    QToolButton* cmdAyuda;
    QLabel* lblDescripcion;

signals:
    void CodigoExiste(db::Recordset& rsValores);
    void CodigoNoExiste();
    void CodigoVacio();
    void BotonClick();
    void KeyPress(int& KeyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Ajustar();
    void rellenarCeros();
    bool consultar(db::Recordset& rs);
    // Pads the code and looks it up: 1 found (first row, description shown),
    // 0 not found, -1 nothing to look up or the query failed (error shown).
    int buscarCodigo(db::Recordset& rs);
    void tabDosVeces();
    void mostrarAyuda();
    bool teclaEscrita(QKeyEvent* ke);
    static QString validar(const QString& text, int tipo);

    int tipoTexto_ = 0;
    int maxLength_ = 2;
    bool enabled_ = true;
    int etiquetaW_ = 675, codigoW_ = 720, descW_ = 2100;
    bool descVisible_ = true;
    int codigoAppearance_ = 1;
    bool f2Usado_ = false;
};
