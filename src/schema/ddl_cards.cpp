// Tables of the client-card (loyalty) database, version 1.
#include "ddl.h"

namespace engine::schema {

const char* const kCardsDdl = R"sql(
CREATE TABLE [local] (
    idlocal   int         NOT NULL CONSTRAINT PK_local PRIMARY KEY,
    dsclocal  varchar(50) NOT NULL,
    activo    int         NOT NULL DEFAULT 0
)
GO
CREATE TABLE Transaccion (
    cTranCode char(2)     NOT NULL CONSTRAINT PK_Transaccion PRIMARY KEY,
    sTranDesc varchar(50) NOT NULL
)
GO
CREATE TABLE Cliente (
    cClieCode int         NOT NULL,
    IdLocal   int         NOT NULL CONSTRAINT FK_Cliente_local REFERENCES [local] (idlocal),
    nPuntCant int         NOT NULL DEFAULT 0,
    dUltTDate datetime    NULL,
    sClieApel varchar(50) NOT NULL,
    sClieName varchar(50) NOT NULL,
    dNacmDate datetime    NULL,
    nTickCant int         NOT NULL DEFAULT 0,
    cTranCode char(2)     NULL,
    CONSTRAINT PK_Cliente PRIMARY KEY (cClieCode, IdLocal)
)
GO
CREATE TABLE Tarjeta (
    nTarjNumb char(8) NOT NULL,
    IdLocal   int     NOT NULL,
    cClieCode int     NOT NULL,
    cTarjActi char(1) NOT NULL DEFAULT '1',
    CONSTRAINT PK_Tarjeta PRIMARY KEY (nTarjNumb, IdLocal),
    CONSTRAINT FK_Tarjeta_Cliente FOREIGN KEY (cClieCode, IdLocal) REFERENCES Cliente (cClieCode, IdLocal)
)
GO
CREATE INDEX IX_Tarjeta_Cliente ON Tarjeta (cClieCode, IdLocal)
GO
CREATE TABLE Acumulacion_Punto (
    nIdAcumulacion int           IDENTITY(1,1) NOT NULL CONSTRAINT PK_Acumulacion_Punto PRIMARY KEY,
    nTarjNumb      char(8)       NOT NULL,
    cClieCode      int           NOT NULL,
    IdLocal        int           NOT NULL,
    nPuntCant      int           NOT NULL DEFAULT 0,
    nImporte       numeric(18,2) NOT NULL DEFAULT 0,
    dAcumDate      datetime      NULL
)
GO
CREATE INDEX IX_Acumulacion_Punto_Cliente ON Acumulacion_Punto (cClieCode, IdLocal)
GO
CREATE TABLE Premio_Punto (
    cPremCode int          NOT NULL CONSTRAINT PK_Premio_Punto PRIMARY KEY,
    nPuntcant int          NOT NULL DEFAULT 0,
    sPremDesc varchar(150) NULL,
    cPremActi int          NOT NULL DEFAULT 1
)
GO
CREATE TABLE Canje_Punto (
    cClieCode int         NOT NULL,
    IdLocal   int         NOT NULL,
    cCanjCode int         NOT NULL,
    nTarjNumb char(8)     NULL,
    nPuntCant int         NOT NULL DEFAULT 0,
    cPremCode int         NULL,
    nPremCant int         NOT NULL DEFAULT 0,
    sUserDesc varchar(15) NULL,
    dCanjDate datetime    NULL,
    CONSTRAINT PK_Canje_Punto PRIMARY KEY (cClieCode, IdLocal, cCanjCode)
)
)sql";

}  // namespace engine::schema
