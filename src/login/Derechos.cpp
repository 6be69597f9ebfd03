#include "Derechos.h"

#include "EntradasMenu.h"

#include <cstdlib>

Derechos::Derechos(const QVariant& administrador) {
    if (esAdministrador(administrador)) habilitadas_.insert(QStringLiteral("mnu_seguridad"));
}

bool Derechos::esAdministrador(const QVariant& administrador) {
    if (administrador.isNull() || !administrador.isValid()) return false;
    bool ok = false;
    const double v = administrador.toString().trimmed().toDouble(&ok);
    return ok && v == 1.0;
}

void Derechos::aplicar(const QString& funcionalidad, int nivel) {
    const QString texto = funcionalidad.trimmed();
    for (int n = 1; n <= 24; ++n) {
        if (texto != QString::number(n)) continue;
        for (const QString& e : EntradasDeFuncionalidad(n)) habilitadas_.insert(e);
        niveles_[size_t(n)] = std::abs(nivel);
        return;
    }
}

int Derechos::nivel(int funcionalidad) const {
    if (funcionalidad < 1 || funcionalidad > 24) return 0;
    return niveles_[size_t(funcionalidad)];
}
