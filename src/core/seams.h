#pragma once
// The two seams every window goes through: message boxes and modal windows.
// Production shows real Qt dialogs; tests install a handler that records what
// was shown and answers from a script. No other code calls QMessageBox or exec().
#include <QString>
#include <functional>

class QDialog;
class QWidget;

enum class MsgIcon { None, Information, Warning, Critical, Question };
// The windows ask with OK alone or with Yes and No.
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MsgRequest {
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString title;                          // empty: the application's title
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    QWidget* parent = nullptr;
};

// Shows a message box and returns the button pressed.
MsgAnswer MostrarMensaje(const MsgRequest& request);
// Shorthands: information box; Yes/No question.
void MsgInfo(const QString& text, const QString& title = {});
bool MsgPregunta(const QString& text, const QString& title = {}, MsgAnswer defaultAnswer = MsgAnswer::Yes);

// Shows a dialog modally and returns its result (QDialog::Accepted/Rejected).
int MostrarModal(QDialog* dialog);

// A validation message shown at the field it is about (the balloon hint of
// the widgets layer tells every one it shows through notifyHint).
struct HintRequest {
    QWidget* control = nullptr;
    QString title;
    QString text;
};

namespace seams {
using MessageHandler = std::function<MsgAnswer(const MsgRequest&)>;
using ModalHandler = std::function<int(QDialog*)>;
// Replace the production behaviour; an empty handler restores it.
void setMessageHandler(MessageHandler h);
void setModalHandler(ModalHandler h);
// Hints are shown by the balloon itself; a handler (tests) only hears of them.
using HintHandler = std::function<void(const HintRequest&)>;
void setHintHandler(HintHandler h);
void notifyHint(const HintRequest& request);
}  // namespace seams
