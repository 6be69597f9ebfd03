// Client cards and points of the demo business (client-card database). The
// client code equals the card number, as the issue editor assumes.
#include "parts.h"

#include <algorithm>
#include <iterator>

namespace engine::demo {

namespace {

const char* const kSurnames[] = {"GARCIA", "RODRIGUEZ", "QUISPE", "FLORES", "SANCHEZ", "RAMIREZ", "TORRES",
                                 "ROJAS", "MENDOZA", "HUAMAN", "CHAVEZ", "VARGAS", "CASTILLO", "ESPINOZA",
                                 "DIAZ", "GUTIERREZ", "SALAZAR", "PAREDES", "CORDOVA", "VILLANUEVA"};
const char* const kNames[] = {"JOSE", "MARIA", "LUIS", "ROSA", "CARLOS", "CARMEN", "JORGE", "ANA", "MIGUEL",
                              "LUCIA", "PEDRO", "SOFIA", "MANUEL", "VALERIA", "RICARDO", "CAMILA", "DIEGO",
                              "FERNANDA", "ALONSO", "XIMENA"};

}  // namespace

int writeCards(Session& c, Rng& rng, Scale scale, const std::vector<Prize>& prizes) {
    const int total = scale == Scale::Large ? 20000 : 150;
    Chunked tx(c);
    c.execute("UPDATE [local] SET dsclocal = 'LA CHALACA MIRAFLORES' WHERE idlocal = 1");
    RowWriter local(c, "[local]", {"idlocal", "dsclocal", "activo"});
    local.add({2, "LA CHALACA SAN ISIDRO", 0});

    RowWriter cli(c, "Cliente", {"cClieCode", "IdLocal", "nPuntCant", "dUltTDate", "sClieApel", "sClieName",
                                 "dNacmDate", "nTickCant", "cTranCode"});
    RowWriter tar(c, "Tarjeta", {"nTarjNumb", "IdLocal", "cClieCode", "cTarjActi"});
    RowWriter acu(c, "Acumulacion_Punto", {"nTarjNumb", "cClieCode", "IdLocal", "nPuntCant", "nImporte", "dAcumDate"});
    const int surnames = int(std::size(kSurnames)), names = int(std::size(kNames));
    for (int code = 1; code <= total; ++code) {
        const int idLocal = code % 10 == 0 ? 2 : 1;
        const std::string card = pad(code, 8);
        const int tickets = rng.between(1, 6);
        int points = 0, month = 1, day = 1;
        for (int t = 0; t < tickets; ++t) {
            const Decimal amount = rng.money(20, 320, 2);
            month = std::min(10, month + rng.between(0, 2));
            day = rng.between(1, 28);
            points += int(amount.truncated());
            acu.add({card, code, idLocal, int(amount.truncated()), amount, date(2026, month, day)});
        }
        const std::string apellidos = std::string(kSurnames[rng.between(0, surnames - 1)]) + " " +
                                      kSurnames[rng.between(0, surnames - 1)];
        cli.add({code, idLocal, points, date(2026, month, day), apellidos, kNames[rng.between(0, names - 1)],
                 date(rng.between(1960, 2005), rng.between(1, 12), rng.between(1, 28)), tickets, "01"});
        tar.add({card, idLocal, code, rng.chance(5) ? "0" : "1"});
        tx.row();
    }

    RowWriter pre(c, "Premio_Punto", {"cPremCode", "nPuntcant", "sPremDesc", "cPremActi"});
    for (const Prize& p : prizes) pre.add({p.code, p.points, p.description, 1});
    tx.finish();
    return total;
}

}  // namespace engine::demo
