// The words of the article descriptions the article list searches its text
// in: kept by the storage on every write of Articulo (keepArticleWords).
#include "ddl.h"

#include "engine/kept_words.h"

namespace engine::schema {

const char* const kMainDdlV11 = R"sql(
-- One row per blank-separated word of each article's description, in lower
-- case, with its position from 0 and the article's discontinued flag and
-- catalogue code; read by word (the articles holding it are counted there and
-- their catalogue codes read in order), or by article and position.
CREATE TABLE ArticuloPalabra (
    cPalabra   varchar(150) NOT NULL,
    cCodArtic  char(6)      NOT NULL,
    nPosicion  int          NOT NULL,
    bFlagDesc  bit          NOT NULL,
    cCodCatal  varchar(50)  NULL
)
GO
CREATE INDEX IX_ArticuloPalabra_Articulo ON ArticuloPalabra (cCodArtic, nPosicion, cPalabra)
GO
CREATE INDEX IX_ArticuloPalabra_Palabra ON ArticuloPalabra (cPalabra, bFlagDesc, cCodCatal, cCodArtic, nPosicion)
GO
-- Every word of the descriptions once (a word no article uses any more may stay).
CREATE TABLE ArticuloVocablo (
    cPalabra   varchar(150) NOT NULL
)
GO
CREATE INDEX IX_ArticuloVocablo ON ArticuloVocablo (cPalabra)
GO
-- The character positions a description is cut at: 1 to its longest length and one more.
CREATE TABLE PosicionTexto (
    n          int          NOT NULL CONSTRAINT PK_PosicionTexto PRIMARY KEY
)
GO
)sql";

void keepArticleWords(Session& session) {
    std::string posiciones;
    for (int n = 1; n <= 160; ++n) posiciones += (n > 1 ? ", (" : "(") + std::to_string(n) + ")";
    session.execute("DELETE FROM PosicionTexto");
    session.execute("INSERT INTO PosicionTexto (n) VALUES " + posiciones);
    keepWords(session, {.table = "Articulo",
                        .key = "cCodArtic",
                        .text = "vDscartic",
                        .carried = {"bFlagDesc", "cCodCatal"},
                        .words = "ArticuloPalabra",
                        .vocabulary = "ArticuloVocablo",
                        .positions = "PosicionTexto"});
}

}  // namespace engine::schema
