#pragma once
// Balloon hint: a small window with a bold title and a text, shown next to a
// control (the larger editors point at the field that fails validation).
// It hides on a mouse click anywhere, on a key typed in its control (the
// field is being mended) or when its own time-out runs out. The editors show
// their validation with it; each one shown is told to the hint seam of
// core/seams.h, so a headless test checks its text and the field it points at.
#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

namespace widgets {

class BalloonHint : public QFrame {
    Q_OBJECT
public:
    static constexpr int kTiempoPorDefecto = 5000;  // ms

    // Shows the application's one balloon next to the control, replacing any
    // balloon already shown. Returns it (owned by the application).
    static BalloonHint* mostrar(QWidget* control, const QString& titulo, const QString& texto,
                                int tiempoMs = kTiempoPorDefecto);
    static BalloonHint* actual();
    static void ocultarActual();

    QString titulo() const;
    QString texto() const;
    QWidget* control() const { return control_; }
    QTimer* temporizador() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BalloonHint();
    QLabel* title_;
    QLabel* text_;
    QTimer* timer_;
    QPointer<QWidget> control_;
};

}  // namespace widgets
