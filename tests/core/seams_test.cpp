#include "support/seam_recorder.h"

#include <QDialog>

TEST(Seams, MessageBoxIsRecordedAndAnsweredFromScript) {
    SeamRecorder rec;
    rec.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok);
    EXPECT_TRUE(MsgPregunta("¿Desea continuar?", "Confirmar", MsgAnswer::No));
    MsgInfo("Listo");
    ASSERT_EQ(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(rec.shown[0].defaultAnswer, MsgAnswer::No);
    EXPECT_EQ(rec.shown[0].title, "Confirmar");
    EXPECT_EQ(rec.shown[1].text, "Listo");
    EXPECT_EQ(rec.shown[1].icon, MsgIcon::Information);
}

TEST(Seams, ModalDialogIsDrivenInsteadOfBlocking) {
    SeamRecorder rec;
    QDialog dlg;
    dlg.setObjectName("frmPrueba");
    rec.onModal([](QDialog* d) { d->setProperty("visto", true); return int(QDialog::Accepted); });
    EXPECT_EQ(MostrarModal(&dlg), QDialog::Accepted);
    EXPECT_TRUE(dlg.property("visto").toBool());
    EXPECT_EQ(MostrarModal(&dlg), QDialog::Rejected);  // nothing scripted: cancelled
    EXPECT_EQ(rec.modals.size(), 2u);
}
