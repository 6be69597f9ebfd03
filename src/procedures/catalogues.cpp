// Catalogues: lines and sub-lines. Server function dbo.GetCodigoNivel.
#include "engine/registry.h"

namespace engine {

namespace {

// GetCodigoNivel(vCodSubLn, n): the segment of level n of a sub-line code,
// level 1 being the first segment after the line code ('01.02.003', 2 -> '003').
// NULL when the code has fewer levels or an argument is NULL.
Value getCodigoNivel(Session&, const std::vector<Value>& args) {
    if (args.size() < 2 || args[0].isNull() || args[1].isNull()) return nullptr;
    const std::string code = args[0].asText();
    const int64_t level = args[1].asInt();
    if (level < 0) return nullptr;
    size_t start = 0;
    for (int64_t i = 0; i < level; ++i) {
        size_t dot = code.find('.', start);
        if (dot == std::string::npos) return nullptr;
        start = dot + 1;
    }
    size_t end = code.find('.', start);
    std::string segment = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!segment.empty() && segment.back() == ' ') segment.pop_back();
    return Value(segment);
}

}  // namespace

void registerCatalogueProcedures() {
    registerServerFunction(Database::Main, "GetCodigoNivel", SqlType{"varchar", 30}, 2, getCodigoNivel);
}

}  // namespace engine
