// Redemption rules of the demo's prizes: the orange juice is the birthday
// reward (one a year, in the birth month), a small cola is limited to one a day.
#include "parts.h"

namespace engine::demo {

void writeLoyaltyRules(Session& s) {
    struct Regla {
        const char* articulo;
        int regla;
    };
    constexpr Regla kReglas[] = {{"JUGO DE NARANJA 1 LT", 1}, {"GASEOSA COLA 500 ML", 2}};
    for (const Regla& r : kReglas)
        s.execute("UPDATE Articulo SET i_cod_sp_validacion = @r WHERE vDscartic = @a",
                  {{"@r", Value(r.regla)}, {"@a", Value(r.articulo)}});
}

}  // namespace engine::demo
