// The article list's description filter on the demo articles: for typed
// texts of every shape (pieces of real descriptions cut anywhere, across
// blanks, in other case, and texts no article holds) the list returns exactly
// the articles a plain search of the description returns, with the same count;
// and the words the storage kept through the demo load are those a fill
// from the articles gives.
#include "support/demo_folder.h"

#include "engine/server.h"
#include "schema/ddl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Value;

class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char dir[] = "/tmp/kdm_demotexto_XXXXXX";
        base_ = mkdtemp(dir);
        CrearCarpetaDemo(base_ + "/demo");
        server_ = engine::openApplicationDatabase(
            engine::embeddedDatabasePath(base_ + "/demo", engine::kMainCatalogue), engine::Database::Main);
        s_ = server_->connect();
        // forty copies of every article, some discontinued, under other codes
        // and catalogue codes: common texts then match more articles than
        // the list reads by their codes
        s_->execute("INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, bFlagDesc) "
                    "SELECT right('000000' + CAST(n.n * 1000 + CAST(a.cCodArtic AS int) AS varchar(6)), 6), "
                    "a.vDscartic, CAST(n.n AS varchar(2)) + '.' + a.cCodCatal, CASE WHEN n.n % 7 = 0 THEN 1 ELSE 0 END "
                    "FROM Articulo a CROSS JOIN (SELECT n FROM PosicionTexto WHERE n <= 40) n");
        // and more of the rice and milk articles, so whole words match that many too
        s_->execute("INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, bFlagDesc) "
                    "SELECT right('000000' + CAST(n.n * 1000 + CAST(a.cCodArtic AS int) AS varchar(6)), 6), "
                    "a.vDscartic, CAST(n.n AS varchar(3)) + '.' + a.cCodCatal, CASE WHEN n.n % 7 = 0 THEN 1 ELSE 0 END "
                    "FROM Articulo a CROSS JOIN (SELECT n FROM PosicionTexto WHERE n > 40 AND n <= 159) n "
                    "WHERE a.cCodArtic < '001000' AND (a.vDscartic LIKE '%ARROZ%' OR a.vDscartic LIKE '%LECHE%')");
    }
    static void TearDownTestSuite() {
        s_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    static std::vector<std::string> columna(const std::string& sql, const engine::Params& p = {}, size_t c = 0) {
        std::vector<std::string> out;
        const engine::BatchResult r = s_->execute(sql, p);
        for (const auto& fila : r.resultSets.at(0).rows)
            out.push_back(fila.at(c).isNull() ? "NULL" : fila.at(c).asText());
        return out;
    }
    static inline std::string base_;
    static inline std::shared_ptr<engine::Server> server_;
    static inline std::unique_ptr<engine::Session> s_;
};

// Texts cut from the descriptions: from a few starting points, of several
// lengths, so they start and end inside words, on blanks and across them.
std::vector<std::string> textosDe(const std::vector<std::string>& descripciones) {
    std::vector<std::string> out;
    for (size_t i = 0; i < descripciones.size(); i += std::max<size_t>(1, descripciones.size() / 12)) {
        const std::string& d = descripciones[i];
        for (size_t desde : {size_t(0), size_t(2), d.size() / 3, d.size() / 2})
            for (size_t largo : {size_t(1), size_t(3), size_t(5), size_t(9), size_t(14), size_t(40)}) {
                if (desde >= d.size()) continue;
                std::string t = d.substr(desde, largo);
                // whole characters only
                while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0xC0) t.pop_back();
                if (desde + t.size() < d.size())
                    while (!t.empty() && (static_cast<unsigned char>(d[desde + t.size()]) & 0xC0) == 0x80) t.pop_back();
                if ((static_cast<unsigned char>(t.empty() ? 0 : t[0]) & 0xC0) == 0x80) continue;
                out.push_back(t);
                std::string minusculas = t;
                for (char& c : minusculas) c = char(std::tolower(static_cast<unsigned char>(c)));
                out.push_back(minusculas);
            }
    }
    for (const char* t : {"ZZZ QQQ", "ARROZ  EXTRA", "% ", "_", "[A]", "LOTE 1X"}) out.push_back(t);
    return out;
}

// The most common words of the descriptions, whole, cut and paired.
std::vector<std::string> textosComunes(const std::vector<std::string>& palabras) {
    std::vector<std::string> out;
    for (size_t i = 0; i < palabras.size(); ++i) {
        const std::string& w = palabras[i];
        out.push_back(w);
        if (w.size() > 4) out.push_back(w.substr(1, 3));
        if (i + 1 < palabras.size()) out.push_back(w.substr(w.size() / 2) + " " + palabras[i + 1]);
    }
    return out;
}

TEST_F(Demo, TheListFindsWhatAPlainSearchOfTheDescriptionFinds) {
    const auto descripciones = columna("SELECT vDscartic FROM Articulo WHERE cCodArtic < '001000' ORDER BY cCodArtic");
    ASSERT_GT(descripciones.size(), 50u);
    int conPalabras = 0;
    std::vector<std::string> textos = textosDe(descripciones);
    for (const std::string& t : textosComunes(columna(
             "SELECT TOP 6 upper(cPalabra) FROM ArticuloPalabra WHERE len(cPalabra) >= 4 GROUP BY cPalabra "
             "ORDER BY count(*) DESC, cPalabra")))
        textos.push_back(t);
    int muchas = 0;
    for (const std::string& texto : textos) {
        SCOPED_TRACE("'" + texto + "'");
        const engine::Params p = {{"@t", Value(texto)}};
        std::string recortado = texto;
        recortado.erase(0, recortado.find_first_not_of(' '));
        recortado.erase(recortado.find_last_not_of(' ') + 1);
        const auto esperado = columna(
            "SELECT cCodArtic FROM Articulo WHERE @r = '' OR charindex(@r, vDscartic) > 0 ORDER BY cCodArtic",
            {{"@r", Value(recortado)}});
        const auto lista = columna("EXEC ZTKListadoArticulo 0, '', @t, NULL, NULL, NULL, '', '', '', '1', '', '', '', "
                                   "'cCodArtic'",
                                   p);
        EXPECT_EQ(lista, esperado);
        // pages with their count, current articles only, in catalogue order
        // either way: the second, one in the middle, the last
        struct Orden { const char* lista; const char* sql; };
        for (const Orden& o : {Orden{"cCodCatal", "cCodCatal, vDscartic, cCodArtic"},
                               Orden{"cCodCatal Desc , vDscartic", "cCodCatal DESC, vDscartic, cCodArtic"}}) {
            const auto actuales = columna(
                std::string("SELECT cCodArtic FROM Articulo WHERE bFlagDesc = 0 AND (@r = '' OR "
                            "charindex(@r, vDscartic) > 0) ORDER BY ") + o.sql,
                {{"@r", Value(recortado)}});
            const int64_t n = int64_t(actuales.size()), filas = 7;
            for (const int64_t pagina : {int64_t(2), (n / filas) / 2 + 1, (n + filas - 1) / filas}) {
                SCOPED_TRACE(std::string(o.lista) + " page " + std::to_string(pagina));
                const engine::BatchResult r = s_->execute(
                    "EXEC ZTKListadoArticulo 0, '', @t, NULL, NULL, NULL, '', '', '', '0', '', '', '', @o, @p, @f", 
                    {{"@t", Value(texto)}, {"@o", Value(o.lista)}, {"@p", Value(pagina)}, {"@f", Value(filas)}});
                const engine::ResultSet& rows = r.resultSets.at(0);
                const int64_t desde = std::min(n, (std::max<int64_t>(pagina, 1) - 1) * filas),
                              hasta = std::min(n, desde + filas);
                ASSERT_EQ(int64_t(rows.rows.size()), hasta - desde);
                for (int64_t i = desde; i < hasta; ++i) {
                    EXPECT_EQ(rows.rows[size_t(i - desde)][0].asText(), actuales[size_t(i)]);
                    EXPECT_EQ(rows.rows[size_t(i - desde)].back().asInt(), n);
                }
            }
            if (o.lista == std::string("cCodCatal")) muchas += n > 1000 && recortado.size() >= 3;
        }
        conPalabras += std::any_of(recortado.begin(), recortado.end(), [](char c) { return c != ' '; }) &&
                       recortado.size() >= 3;
    }
    EXPECT_GT(conPalabras, 100);   // most texts are long enough to be read through the words
    EXPECT_GT(muchas, 3);          // and some match too many articles to read them by their codes
}

TEST_F(Demo, TheWordsKeptThroughTheLoadAreThoseAFillGives) {
    const char* kPalabras = "SELECT cCodArtic, nPosicion, cPalabra, bFlagDesc, cCodCatal FROM ArticuloPalabra "
                            "ORDER BY cCodArtic, nPosicion";
    const char* kVocablos = "SELECT DISTINCT cPalabra FROM ArticuloVocablo ORDER BY cPalabra";
    std::vector<std::vector<std::string>> guardadas;
    for (size_t c = 0; c < 5; ++c) guardadas.push_back(columna(kPalabras, {}, c));
    const auto vocablos = columna(kVocablos);
    ASSERT_GT(guardadas[0].size(), 100u);
    // an article discontinued and recatalogued by hand carries its new values in its words
    s_->execute("UPDATE Articulo SET bFlagDesc = 1, cCodCatal = 'ZZ.1' WHERE cCodArtic = (SELECT min(cCodArtic) FROM "
                "Articulo WHERE bFlagDesc = 0)");
    const auto movidas = columna("SELECT count(*) FROM ArticuloPalabra p INNER JOIN Articulo a ON a.cCodArtic = "
                                 "p.cCodArtic WHERE p.bFlagDesc <> a.bFlagDesc OR p.cCodCatal <> a.cCodCatal");
    EXPECT_EQ(movidas, std::vector<std::string>{"0"});
    for (size_t c = 0; c < 5; ++c) guardadas[c] = columna(kPalabras, {}, c);
    engine::schema::keepArticleWords(*s_);
    for (size_t c = 0; c < 5; ++c) EXPECT_EQ(columna(kPalabras, {}, c), guardadas[c]) << "column " << c;
    EXPECT_EQ(columna(kVocablos), vocablos);
}

}  // namespace
