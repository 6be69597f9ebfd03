#include "Habilita_menu.h"

#include "Derechos.h"
#include "EntradasMenu.h"
#include "frmPrincipal.h"

#include "db/error.h"
#include "core/clsDBAdmin.h"
#include "core/globals.h"
#include "core/sqltext.h"


void AplicarDerechos(const Derechos& derechos, frmPrincipal& principal) {
    for (const QString& nombre : EntradasConDerechos()) principal.habilitar(nombre, derechos.habilitada(nombre));
}

bool Habilita_menu(const QString& idpersonal) {
    const db::NamedValues id{{QStringLiteral("@Personal_Id"), idpersonal.trimmed()}};
    db::Recordset usuario;
    if (!clsDBAdmin::EjecutarConsulta(gcnBD, QStringLiteral("Select * from usuario Where Personal_Id=@Personal_Id"), id,
                                      usuario))
        return false;
    if (!usuario.isOpen() || usuario.Eof())
        throw db::Error(db::err::NoCurrentRecord, db::err::text(db::err::NoCurrentRecord));
    // Both reads come before any change, so a failed one leaves the previous
    // user's values and menus as they were.
    db::Recordset filas;
    if (!clsDBAdmin::EjecutarConsulta(
            gcnBD, QStringLiteral("Select nFuncionalidad, nNivel  From FuncionalidadUsuario  where Personal_Id=@Personal_Id"),
            id, filas))
        return false;

    gsUsuario = usuario[QStringLiteral("usuario")].text();
    gsPersonalId = usuario[QStringLiteral("Personal_Id")].text();
    gsNombreUsuario = ValorTexto(usuario[QStringLiteral("Nombres")]) + QStringLiteral(" ") +
                      ValorTexto(usuario[QStringLiteral("Apellido_Paterno")]) + QStringLiteral(" ") +
                      ValorTexto(usuario[QStringLiteral("Apellido_Materno")]);
    gvAdministrador = usuario[QStringLiteral("lAdministrador")].Value();

    Derechos derechos(gvAdministrador.toVariant());
    for (; filas.isOpen() && !filas.Eof(); filas.MoveNext())
        derechos.aplicar(ValorTexto(filas[QStringLiteral("nFuncionalidad")]),
                         int(filas[QStringLiteral("nNivel")].toInt()));
    for (int n = 1; n <= 24; ++n) gnNivel[size_t(n)] = short(derechos.nivel(n));
    if (frmPrincipal* principal = frmPrincipal::instancia()) AplicarDerechos(derechos, *principal);
    return true;
}
