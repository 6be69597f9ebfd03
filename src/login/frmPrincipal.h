#pragma once
// The main window: a multi-document frame with the menu bar (entries enabled by
// the user's rights), the toolbar, the status bar with a clock, and the
// minimum-stock alert when it first opens. Closing it ends the application.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTimer;

class frmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPrincipal(QWidget* parent = nullptr);
    ~frmPrincipal() override;

    // The one main window while it exists (null before start-up made it).
    static frmPrincipal* instancia();

    // A menu entry or submenu by name ("mnu_articulo", "mnu_seguridad"...).
    QAction* accion(const QString& nombre) const;
    QMenu* menu(const QString& nombre) const;
    QAction* boton(const QString& clave) const;
    // Enabled state an entry has by rights; kept apart from Qt's, which
    // reports every hidden entry as disabled.
    bool habilitada(const QString& nombre) const;
    void habilitar(const QString& nombre, bool si);
    QMdiArea* area() const { return mdi_; }
    QLabel* panelEstado() const { return estado_; }
    QLabel* panelHora() const { return hora_; }

    // Opens what the entry names: a child window once (brought forward when
    // already open) or its registered action; with none registered the status
    // bar says the option is not available yet.
    void abrir(const QString& entrada);
    // Puts a window in the frame as a child that exists once under this name,
    // with the size and list column widths the user left it with last time.
    QMdiSubWindow* agregarHija(const QString& nombre, QWidget* ventana);
    QWidget* hija(const QString& nombre) const;

    // Toolbar action by key: what its menu entry does, when that entry is
    // visible and enabled; errors are ignored silently.
    void pulsarBoton(const QString& clave);
    // "&Contenido": the system has no help file.
    void mostrarAyuda();
    void mostrarAcercaDe();
    // Shows the login dialog, modal, with the menus, toolbar and child windows
    // disabled until it ends.
    void cambiarUsuario();
    void abrirStockMinimo();

    // Ends the application at once, closing every window without asking.
    static void finalizarAplicacion();
    // Tests replace the ending; an empty function restores it.
    static void setFinalizador(std::function<void()> f);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void crearMenus();
    void crearBarraHerramientas();
    void crearBarraEstado();
    void llenarMenuVentana();
    void mosaico(bool horizontal);
    void bloquear(bool si);
    static void guardarMedidas(const QString& nombre, const QMdiSubWindow& marco, QWidget& ventana);
    static void restaurarMedidas(const QString& nombre, QMdiSubWindow& marco, QWidget& ventana);
    void desbloquear();

    QMdiArea* mdi_ = nullptr;
    QToolBar* barra_ = nullptr;
    QLabel* estado_ = nullptr;
    QLabel* hora_ = nullptr;
    QTimer* reloj_ = nullptr;
    QHash<QString, QAction*> acciones_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> botones_;
    QHash<QString, QAction*> botonDeEntrada_;  // entry name -> the button that follows it
    QHash<QString, QPointer<QMdiSubWindow>> hijas_;
    QList<QAction*> listaVentanas_;
    bool cargada_ = false;
    bool bloqueada_ = false;
};
