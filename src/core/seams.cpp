#include "seams.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace {
seams::MessageHandler g_message;
seams::ModalHandler g_modal;
seams::HintHandler g_hint;

QMessageBox::StandardButton toButton(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

MsgAnswer showReal(const MsgRequest& r) {
    QMessageBox box(r.parent ? r.parent : QApplication::activeWindow());
    box.setText(r.text);
    box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
    switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    switch (r.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    box.setDefaultButton(toButton(r.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return r.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}
}  // namespace

MsgAnswer MostrarMensaje(const MsgRequest& request) {
    return g_message ? g_message(request) : showReal(request);
}

void MsgInfo(const QString& text, const QString& title) {
    MostrarMensaje({text, MsgIcon::Information, MsgButtons::Ok, title});
}

bool MsgPregunta(const QString& text, const QString& title, MsgAnswer defaultAnswer) {
    return MostrarMensaje({text, MsgIcon::Question, MsgButtons::YesNo, title, defaultAnswer}) == MsgAnswer::Yes;
}

int MostrarModal(QDialog* dialog) {
    if (g_modal) return g_modal(dialog);
    return dialog->exec();
}

namespace seams {
void setMessageHandler(MessageHandler h) { g_message = std::move(h); }
void setModalHandler(ModalHandler h) { g_modal = std::move(h); }
void setHintHandler(HintHandler h) { g_hint = std::move(h); }
void notifyHint(const HintRequest& request) {
    if (g_hint) g_hint(request);
}
}  // namespace seams
