// Point-of-sale documents of the demo business (the cash boxes and document
// types the sales report dialogs list), October 2026.
#include "parts.h"

namespace engine::demo {

void writeSales(Session& s, Rng& rng, Scale scale, int clients) {
    const int perBoxAndDay = scale == Scale::Large ? 60 : 2;
    const char* const boxes[] = {"0001", "0002", "0003"};
    const char* const cashiers[] = {"JPEREZ", "MQUISPE", "LFLORES"};
    RowWriter w(s, "cuentacte", {"cCodCaja", "cTipoDoc", "cSerieDoc", "cNumDoc", "dFechaDoc", "cCodAlmac",
                                 "cClieCode", "itipocliente", "cUsuario", "nImpNeto", "nImpIGV", "nImpTotal",
                                 "bSwAnulado"});
    Chunked tx(s);
    int number = 0;
    for (int day = 1; day <= 31; ++day)
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < perBoxAndDay; ++k) {
                const int kind = rng.between(1, 10);
                const char* doc = kind <= 5 ? "10" : kind <= 8 ? "02" : kind == 9 ? "11" : "01";
                const Decimal total = rng.money(15, 480, 2);
                const Decimal net = quotient(total, kWithIgv, 2);
                const bool withClient = rng.chance(40);
                w.add({boxes[b], doc, "00" + std::to_string(b + 1), pad(++number, 10),
                       Value(DateTime{2026, 10, day, rng.between(12, 22), rng.between(0, 59), 0, 0}),
                       b == 2 ? "03" : "02", withClient ? Value(rng.between(1, clients)) : Value(nullptr),
                       withClient ? Value(rng.between(1, 3)) : Value(nullptr), cashiers[b], net,
                       total - net, total, rng.chance(2) ? 1 : 0});
                tx.row();
            }
    tx.finish();
}

}  // namespace engine::demo
