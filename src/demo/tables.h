#pragma once
// Fixed lists of the demo business. Units: 001 UND, 002 GR, 003 KG, 004 CAJA X 12,
// 005 ML, 006 LT, 007 CAJA X 24, 008 DOCENA, 009 SACO X 50 KG, 010 BOTELLA,
// 011 PAQUETE, 012 PORCION, 013 GALON, 014 PLANCHA X 30. A purchase unit's base
// unit is always the article's stock unit (the receipt editor checks it).

namespace engine::demo {

struct Warehouse { const char* code; const char* name; };
inline constexpr Warehouse kWarehouses[] = {
    {"01", "ALMACEN CENTRAL"}, {"02", "COCINA"}, {"03", "BAR"},
    {"04", "PASTELERIA"},      {"05", "MARKET"}, {"06", "ACTIVOS FIJOS"},
};

struct Unit { const char* code; const char* name; const char* abbrev; double equivale; const char* base; bool issue; };
inline constexpr Unit kUnits[] = {
    {"001", "UNIDAD", "UND", 1, "000", true},
    {"002", "GRAMO", "GR", 1, "000", true},
    {"003", "KILOGRAMO", "KG", 1000, "002", false},
    {"004", "CAJA X 12", "CJ12", 12, "001", false},
    {"005", "MILILITRO", "ML", 1, "000", true},
    {"006", "LITRO", "LT", 1000, "005", false},
    {"007", "CAJA X 24", "CJ24", 24, "001", false},
    {"008", "DOCENA", "DOC", 12, "001", false},
    {"009", "SACO X 50 KG", "SC50", 50000, "002", false},
    {"010", "BOTELLA", "BOT", 1, "000", true},
    {"011", "PAQUETE", "PQT", 1, "000", true},
    {"012", "PORCION", "PORC", 1, "000", true},
    {"013", "GALON", "GLN", 3785.41, "005", false},
    {"014", "PLANCHA X 30", "PL30", 30, "001", false},
};

struct Line { const char* code; const char* name; const char* shortName; int dispatch; };
inline constexpr Line kLines[] = {
    {"01", "ABARROTES", "ABARROTES", 0},
    {"02", "BEBIDAS", "BEBIDAS", 3},
    {"03", "CARNES Y AVES", "CARNES", 0},
    {"04", "PESCADOS Y MARISCOS", "PESCADOS", 0},
    {"05", "FRUTAS Y VERDURAS", "FRUTAS Y VERD.", 0},
    {"06", "LACTEOS Y HUEVOS", "LACTEOS", 0},
    {"07", "PLATOS DE FONDO", "FONDOS", 1},
    {"08", "ENTRADAS", "ENTRADAS", 2},
    {"09", "POSTRES", "POSTRES", 4},
    {"10", "TRAGOS Y REFRESCOS", "TRAGOS", 3},
    {"11", "LIMPIEZA", "LIMPIEZA", 0},
    {"12", "DESCARTABLES", "DESCARTABLES", 0},
    {"13", "ACTIVOS FIJOS", "ACTIVOS", 0},
};

struct SubLine { const char* code; const char* name; bool detail; };
inline constexpr SubLine kSubLines[] = {
    {"01.01", "ACEITES", true}, {"01.02", "ARROCES", true}, {"01.03", "AZUCAR Y ENDULZANTES", true},
    {"01.04", "CONSERVAS", true}, {"01.05", "FIDEOS Y PASTAS", true}, {"01.06", "MENESTRAS Y GRANOS", true},
    {"01.07", "CONDIMENTOS Y ESPECIAS", true}, {"01.08", "SALSAS", true},
    {"02.01", "GASEOSAS", true}, {"02.02", "AGUAS", true}, {"02.03", "CERVEZAS", true},
    {"02.04", "VINOS", false}, {"02.04.001", "VINOS TINTOS", true}, {"02.04.002", "VINOS BLANCOS", true},
    {"02.05", "PISCOS Y LICORES", true}, {"02.06", "JUGOS Y NECTARES", true},
    {"03.01", "RES", true}, {"03.02", "POLLO", true}, {"03.03", "CERDO", true},
    {"04.01", "PESCADOS", true}, {"04.02", "MARISCOS", true},
    {"05.01", "VERDURAS", true}, {"05.02", "FRUTAS", true}, {"05.03", "TUBERCULOS", true},
    {"06.01", "LECHES", true}, {"06.02", "QUESOS", true}, {"06.03", "HUEVOS", true},
    {"06.04", "MANTEQUILLAS Y CREMAS", true},
    {"07.01", "CRIOLLOS", true}, {"07.02", "MARINOS", true}, {"07.03", "CHIFA", true},
    {"08.01", "ENTRADAS FRIAS", true}, {"08.02", "ENTRADAS CALIENTES", true},
    {"09.01", "POSTRES CRIOLLOS", true}, {"09.02", "TORTAS", true},
    {"10.01", "COCTELES", true}, {"10.02", "REFRESCOS", true},
    {"11.01", "DETERGENTES", true}, {"11.02", "DESINFECTANTES", true}, {"11.03", "PAPELES", true},
    {"12.01", "ENVASES", true}, {"12.02", "BOLSAS", true},
    {"13.01", "EQUIPOS DE COCINA", true}, {"13.02", "MOBILIARIO", true}, {"13.03", "EQUIPOS DE COMPUTO", true},
};

inline constexpr const char* kBrands[] = {
    "LA NORTEÑA", "DEL VALLE SUR", "ANDINA", "PACIFICO", "MISTI", "CHAVIN", "RIMAC",
    "SAN LORENZO", "LOS ANDES", "CASA GRANDE", "PARACAS", "CHALACO", "SELVA VERDE",
    "LA CAMPIÑA", "BUENA MESA", "LIMPIA MAS", "GENERICO",
};

enum class Kind { Insumo, Bebida, Market, Plato, Activo, Limpieza };

// cost: per stock unit, in soles; price: sale price per stock unit (0 = not for sale).
struct Product {
    const char* sub;
    const char* name;
    Kind kind;
    const char* stockUnit;
    const char* buyUnit;
    double cost;
    double price;
    int brand;      // index in kBrands, -1 none
    const char* rubro;
    int points;     // points per item when redeemable, 0 otherwise
};

inline constexpr Product kProducts[] = {
    // kitchen ingredients (central store and kitchen)
    {"01.01", "ACEITE VEGETAL", Kind::Insumo, "005", "013", 0.0021, 0, 3, "01", 0},
    {"01.01", "ACEITE DE OLIVA EXTRA VIRGEN", Kind::Insumo, "005", "006", 0.035, 0, 10, "01", 0},
    {"01.02", "ARROZ EXTRA", Kind::Insumo, "002", "009", 0.0038, 0, 0, "01", 0},
    {"01.02", "ARROZ INTEGRAL", Kind::Insumo, "002", "003", 0.0055, 0, 1, "01", 0},
    {"01.03", "AZUCAR RUBIA", Kind::Insumo, "002", "009", 0.0032, 0, 9, "01", 0},
    {"01.03", "AZUCAR BLANCA", Kind::Insumo, "002", "003", 0.0040, 0, 9, "01", 0},
    {"01.03", "JARABE DE GOMA", Kind::Insumo, "005", "006", 0.0080, 0, 16, "01", 0},
    {"01.04", "ATUN EN TROZOS 170 GR", Kind::Insumo, "001", "007", 5.20, 0, 3, "01", 0},
    {"01.05", "FIDEO TALLARIN", Kind::Insumo, "002", "003", 0.0056, 0, 2, "01", 0},
    {"01.06", "FREJOL CANARIO", Kind::Insumo, "002", "003", 0.0090, 0, 8, "01", 0},
    {"01.06", "LENTEJA BEBE", Kind::Insumo, "002", "003", 0.0075, 0, 8, "01", 0},
    {"01.06", "MAIZ MORADO", Kind::Insumo, "002", "003", 0.0060, 0, 16, "05", 0},
    {"01.07", "SAL DE MESA", Kind::Insumo, "002", "003", 0.0012, 0, 16, "01", 0},
    {"01.07", "PIMIENTA NEGRA MOLIDA", Kind::Insumo, "002", "003", 0.045, 0, 4, "01", 0},
    {"01.07", "COMINO MOLIDO", Kind::Insumo, "002", "003", 0.040, 0, 4, "01", 0},
    {"01.07", "CANELA ENTERA", Kind::Insumo, "002", "003", 0.060, 0, 4, "01", 0},
    {"01.07", "AJI PANCA EN PASTA", Kind::Insumo, "002", "003", 0.018, 0, 4, "01", 0},
    {"01.08", "SILLAO", Kind::Insumo, "005", "006", 0.0090, 0, 14, "01", 0},
    {"01.08", "VINAGRE BLANCO", Kind::Insumo, "005", "006", 0.0040, 0, 14, "01", 0},
    {"01.08", "MAYONESA", Kind::Insumo, "002", "003", 0.014, 0, 14, "01", 0},
    {"02.05", "PISCO QUEBRANTA", Kind::Insumo, "005", "006", 0.045, 0, 10, "02", 0},
    {"03.01", "LOMO FINO DE RES", Kind::Insumo, "002", "003", 0.052, 0, -1, "03", 0},
    {"03.01", "CARNE DE RES PARA GUISO", Kind::Insumo, "002", "003", 0.028, 0, -1, "03", 0},
    {"03.02", "POLLO ENTERO", Kind::Insumo, "002", "003", 0.0105, 0, 7, "03", 0},
    {"03.02", "PECHUGA DE POLLO", Kind::Insumo, "002", "003", 0.0165, 0, 7, "03", 0},
    {"03.03", "CHULETA DE CERDO", Kind::Insumo, "002", "003", 0.022, 0, -1, "03", 0},
    {"04.01", "FILETE DE CORVINA", Kind::Insumo, "002", "003", 0.048, 0, -1, "04", 0},
    {"04.01", "FILETE DE PERICO", Kind::Insumo, "002", "003", 0.026, 0, -1, "04", 0},
    {"04.02", "LANGOSTINO", Kind::Insumo, "002", "003", 0.055, 0, -1, "04", 0},
    {"04.02", "PULPO", Kind::Insumo, "002", "003", 0.040, 0, -1, "04", 0},
    {"04.02", "CONCHAS DE ABANICO", Kind::Insumo, "001", "008", 1.50, 0, -1, "04", 0},
    {"05.01", "CEBOLLA ROJA", Kind::Insumo, "002", "003", 0.0030, 0, -1, "05", 0},
    {"05.01", "TOMATE", Kind::Insumo, "002", "003", 0.0035, 0, -1, "05", 0},
    {"05.01", "LIMON", Kind::Insumo, "002", "003", 0.0045, 0, -1, "05", 0},
    {"05.01", "AJI AMARILLO", Kind::Insumo, "002", "003", 0.0080, 0, -1, "05", 0},
    {"05.01", "AJI LIMO", Kind::Insumo, "002", "003", 0.012, 0, -1, "05", 0},
    {"05.01", "CULANTRO", Kind::Insumo, "002", "003", 0.0060, 0, -1, "05", 0},
    {"05.01", "AJO", Kind::Insumo, "002", "003", 0.0090, 0, -1, "05", 0},
    {"05.01", "ZANAHORIA", Kind::Insumo, "002", "003", 0.0025, 0, -1, "05", 0},
    {"05.01", "CHOCLO DESGRANADO", Kind::Insumo, "002", "003", 0.0060, 0, -1, "05", 0},
    {"05.01", "ARVEJA VERDE", Kind::Insumo, "002", "003", 0.0070, 0, -1, "05", 0},
    {"05.01", "LECHUGA AMERICANA", Kind::Insumo, "001", "001", 1.50, 0, -1, "05", 0},
    {"05.02", "PALTA FUERTE", Kind::Insumo, "002", "003", 0.0080, 0, -1, "05", 0},
    {"05.02", "PIÑA GOLDEN", Kind::Insumo, "002", "003", 0.0035, 0, -1, "05", 0},
    {"05.02", "MARACUYA", Kind::Insumo, "002", "003", 0.0050, 0, -1, "05", 0},
    {"05.02", "FRESA", Kind::Insumo, "002", "003", 0.0090, 0, -1, "05", 0},
    {"05.03", "PAPA AMARILLA", Kind::Insumo, "002", "003", 0.0040, 0, -1, "05", 0},
    {"05.03", "PAPA BLANCA", Kind::Insumo, "002", "009", 0.0022, 0, -1, "05", 0},
    {"05.03", "CAMOTE", Kind::Insumo, "002", "003", 0.0025, 0, -1, "05", 0},
    {"05.03", "YUCA", Kind::Insumo, "002", "003", 0.0028, 0, -1, "05", 0},
    {"06.01", "LECHE EVAPORADA 400 GR", Kind::Insumo, "001", "007", 3.60, 0, 13, "06", 0},
    {"06.01", "LECHE FRESCA", Kind::Insumo, "005", "006", 0.0045, 0, 13, "06", 0},
    {"06.02", "QUESO FRESCO", Kind::Insumo, "002", "003", 0.022, 0, 13, "06", 0},
    {"06.02", "QUESO PARMESANO", Kind::Insumo, "002", "003", 0.085, 0, 13, "06", 0},
    {"06.03", "HUEVO DE GALLINA", Kind::Insumo, "001", "014", 0.45, 0, -1, "06", 0},
    {"06.04", "MANTEQUILLA", Kind::Insumo, "002", "003", 0.032, 0, 13, "06", 0},
    {"06.04", "CREMA DE LECHE", Kind::Insumo, "005", "006", 0.018, 0, 13, "06", 0},
    {"06.04", "LECHE CONDENSADA 395 GR", Kind::Insumo, "001", "007", 4.90, 0, 13, "06", 0},
    // beverages (central store, bar and market), sold by the unit
    {"02.01", "GASEOSA COLA 500 ML", Kind::Bebida, "001", "004", 1.60, 4.00, 11, "02", 50},
    {"02.01", "GASEOSA AMARILLA 500 ML", Kind::Bebida, "001", "004", 1.60, 4.00, 11, "02", 50},
    {"02.01", "GASEOSA LIMA LIMON 500 ML", Kind::Bebida, "001", "004", 1.50, 4.00, 11, "02", 50},
    {"02.01", "GASEOSA COLA 1.5 LT", Kind::Bebida, "001", "004", 3.90, 8.50, 11, "02", 90},
    {"02.02", "AGUA SIN GAS 625 ML", Kind::Bebida, "001", "007", 0.90, 3.00, 6, "02", 30},
    {"02.02", "AGUA CON GAS 625 ML", Kind::Bebida, "001", "007", 1.00, 3.50, 6, "02", 30},
    {"02.03", "CERVEZA RUBIA 620 ML", Kind::Bebida, "001", "004", 4.20, 10.00, 5, "02", 0},
    {"02.03", "CERVEZA NEGRA 620 ML", Kind::Bebida, "001", "004", 4.50, 11.00, 5, "02", 0},
    {"02.03", "CERVEZA ARTESANAL IPA 330 ML", Kind::Bebida, "001", "007", 6.80, 16.00, 12, "02", 0},
    {"02.04.001", "VINO TINTO MALBEC 750 ML", Kind::Bebida, "001", "004", 28.00, 65.00, 9, "02", 0},
    {"02.04.001", "VINO TINTO BORGOÑA 750 ML", Kind::Bebida, "001", "004", 14.50, 35.00, 9, "02", 0},
    {"02.04.002", "VINO BLANCO SAUVIGNON BLANC 750 ML", Kind::Bebida, "001", "004", 26.00, 60.00, 9, "02", 0},
    {"02.05", "PISCO ACHOLADO 750 ML", Kind::Bebida, "001", "004", 32.00, 75.00, 10, "02", 0},
    {"02.05", "RON AÑEJO 750 ML", Kind::Bebida, "001", "004", 29.00, 70.00, 12, "02", 0},
    {"02.06", "NECTAR DE DURAZNO 1 LT", Kind::Bebida, "001", "004", 3.80, 7.50, 1, "02", 60},
    {"02.06", "JUGO DE NARANJA 1 LT", Kind::Bebida, "001", "004", 4.10, 8.00, 1, "02", 60},
    // groceries sold in the market
    {"01.02", "ARROZ EXTRA 5 KG", Kind::Market, "001", "001", 19.50, 26.90, 0, "01", 200},
    {"01.02", "ARROZ EXTRA 750 GR", Kind::Market, "001", "004", 3.10, 4.50, 0, "01", 0},
    {"01.01", "ACEITE VEGETAL 1 LT", Kind::Market, "001", "004", 7.90, 10.90, 3, "01", 0},
    {"01.05", "FIDEO SPAGHETTI 500 GR", Kind::Market, "001", "007", 2.60, 3.90, 2, "01", 0},
    {"01.04", "ATUN EN TROZOS 170 GR VENTA", Kind::Market, "001", "007", 5.20, 7.50, 3, "01", 0},
    {"01.03", "AZUCAR RUBIA 1 KG", Kind::Market, "001", "004", 3.50, 4.90, 9, "01", 0},
    {"06.01", "LECHE EVAPORADA 400 GR VENTA", Kind::Market, "001", "007", 3.60, 4.60, 13, "06", 0},
    {"01.07", "SAL DE MESA 1 KG", Kind::Market, "001", "004", 1.20, 1.90, 16, "01", 0},
    // dishes and drinks made to order (sold by the portion, with recipes)
    {"07.01", "LOMO SALTADO", Kind::Plato, "012", "012", 0, 42.00, -1, "", 400},
    {"07.01", "AJI DE GALLINA", Kind::Plato, "012", "012", 0, 32.00, -1, "", 0},
    {"07.01", "ARROZ CON POLLO", Kind::Plato, "012", "012", 0, 30.00, -1, "", 0},
    {"07.01", "SECO DE RES CON FREJOLES", Kind::Plato, "012", "012", 0, 38.00, -1, "", 0},
    {"07.02", "CEVICHE CLASICO", Kind::Plato, "012", "012", 0, 38.00, -1, "", 350},
    {"07.02", "ARROZ CON MARISCOS", Kind::Plato, "012", "012", 0, 42.00, -1, "", 0},
    {"07.02", "CHICHARRON DE PESCADO", Kind::Plato, "012", "012", 0, 35.00, -1, "", 0},
    {"07.03", "ARROZ CHAUFA DE POLLO", Kind::Plato, "012", "012", 0, 28.00, -1, "", 0},
    {"08.01", "CAUSA LIMEÑA", Kind::Plato, "012", "012", 0, 22.00, -1, "", 0},
    {"08.01", "PAPA A LA HUANCAINA", Kind::Plato, "012", "012", 0, 18.00, -1, "", 0},
    {"08.01", "PULPO AL OLIVO", Kind::Plato, "012", "012", 0, 36.00, -1, "", 0},
    {"08.02", "CONCHAS A LA PARMESANA", Kind::Plato, "012", "012", 0, 32.00, -1, "", 0},
    {"09.01", "SUSPIRO A LA LIMEÑA", Kind::Plato, "012", "012", 0, 14.00, -1, "", 150},
    {"09.01", "ARROZ CON LECHE", Kind::Plato, "012", "012", 0, 12.00, -1, "", 0},
    {"09.01", "MAZAMORRA MORADA", Kind::Plato, "012", "012", 0, 12.00, -1, "", 0},
    {"10.01", "PISCO SOUR", Kind::Plato, "012", "012", 0, 22.00, -1, "", 250},
    {"10.01", "CHILCANO DE PISCO", Kind::Plato, "012", "012", 0, 20.00, -1, "", 0},
    {"10.02", "CHICHA MORADA JARRA 1 LT", Kind::Plato, "012", "012", 0, 18.00, -1, "", 0},
    {"10.02", "JUGO DE MARACUYA", Kind::Plato, "012", "012", 0, 10.00, -1, "", 0},
    // cleaning and disposables (central store)
    {"11.01", "DETERGENTE INDUSTRIAL 15 KG", Kind::Limpieza, "001", "001", 62.00, 0, 15, "07", 0},
    {"11.01", "LAVAVAJILLA LIQUIDO 1 LT", Kind::Limpieza, "001", "004", 6.50, 0, 15, "07", 0},
    {"11.02", "LEJIA 4 LT", Kind::Limpieza, "001", "004", 8.90, 0, 15, "07", 0},
    {"11.02", "DESINFECTANTE 1 GL", Kind::Limpieza, "001", "004", 12.50, 0, 15, "07", 0},
    {"11.03", "PAPEL TOALLA INDUSTRIAL", Kind::Limpieza, "001", "004", 9.80, 0, 16, "07", 0},
    {"12.01", "TAPER DESCARTABLE 1 LT", Kind::Limpieza, "001", "007", 0.45, 0, 16, "08", 0},
    {"12.01", "VASO DESCARTABLE 16 OZ", Kind::Limpieza, "001", "007", 0.25, 0, 16, "08", 0},
    {"12.02", "BOLSA KRAFT MEDIANA", Kind::Limpieza, "001", "007", 0.35, 0, 16, "08", 0},
    // fixed assets
    {"13.01", "COCINA INDUSTRIAL 6 HORNILLAS", Kind::Activo, "001", "001", 4500.00, 0, -1, "09", 0},
    {"13.01", "HORNO CONVECTOR ELECTRICO", Kind::Activo, "001", "001", 12800.00, 0, -1, "09", 0},
    {"13.01", "CONGELADORA HORIZONTAL 500 LT", Kind::Activo, "001", "001", 2900.00, 0, -1, "09", 0},
    {"13.01", "LICUADORA INDUSTRIAL 10 LT", Kind::Activo, "001", "001", 1350.00, 0, -1, "09", 0},
    {"13.01", "BALANZA ELECTRONICA 30 KG", Kind::Activo, "001", "001", 480.00, 0, -1, "09", 0},
    {"13.02", "MESA DE MADERA 4 PERSONAS", Kind::Activo, "001", "001", 650.00, 0, -1, "09", 0},
    {"13.02", "SILLA DE MADERA TAPIZADA", Kind::Activo, "001", "001", 220.00, 0, -1, "09", 0},
    {"13.03", "COMPUTADORA DE ESCRITORIO", Kind::Activo, "001", "001", 2600.00, 0, -1, "09", 0},
    {"13.03", "IMPRESORA TICKETERA TERMICA", Kind::Activo, "001", "001", 780.00, 0, -1, "09", 0},
};

struct Component { const char* name; double qty; };
struct Recipe { const char* dish; Component parts[8]; };
// Quantities in the component's stock unit (GR, ML or UND) per portion.
inline constexpr Recipe kRecipes[] = {
    {"LOMO SALTADO", {{"LOMO FINO DE RES", 200}, {"CEBOLLA ROJA", 80}, {"TOMATE", 80}, {"PAPA AMARILLA", 150},
                      {"ARROZ EXTRA", 150}, {"ACEITE VEGETAL", 25}, {"SILLAO", 15}, {"VINAGRE BLANCO", 10}}},
    {"AJI DE GALLINA", {{"PECHUGA DE POLLO", 180}, {"AJI AMARILLO", 40}, {"LECHE EVAPORADA 400 GR", 0.25},
                        {"QUESO PARMESANO", 15}, {"ARROZ EXTRA", 150}, {"PAPA AMARILLA", 100}, {"ACEITE VEGETAL", 15}}},
    {"ARROZ CON POLLO", {{"POLLO ENTERO", 300}, {"ARROZ EXTRA", 180}, {"CULANTRO", 25}, {"ARVEJA VERDE", 40},
                         {"ZANAHORIA", 40}, {"AJI AMARILLO", 15}, {"ACEITE VEGETAL", 20}}},
    {"SECO DE RES CON FREJOLES", {{"CARNE DE RES PARA GUISO", 220}, {"CULANTRO", 30}, {"FREJOL CANARIO", 120},
                                  {"ARROZ EXTRA", 150}, {"CEBOLLA ROJA", 60}, {"AJO", 10}}},
    {"CEVICHE CLASICO", {{"FILETE DE CORVINA", 200}, {"LIMON", 100}, {"CEBOLLA ROJA", 60}, {"AJI LIMO", 5},
                         {"CAMOTE", 100}, {"CHOCLO DESGRANADO", 80}, {"SAL DE MESA", 3}}},
    {"ARROZ CON MARISCOS", {{"LANGOSTINO", 80}, {"PULPO", 60}, {"CONCHAS DE ABANICO", 3}, {"ARROZ EXTRA", 180},
                            {"AJI PANCA EN PASTA", 20}, {"QUESO PARMESANO", 10}}},
    {"CHICHARRON DE PESCADO", {{"FILETE DE PERICO", 220}, {"YUCA", 150}, {"LIMON", 30}, {"ACEITE VEGETAL", 80}}},
    {"ARROZ CHAUFA DE POLLO", {{"PECHUGA DE POLLO", 150}, {"ARROZ EXTRA", 200}, {"HUEVO DE GALLINA", 1},
                               {"SILLAO", 20}, {"ACEITE VEGETAL", 25}}},
    {"CAUSA LIMEÑA", {{"PAPA AMARILLA", 200}, {"AJI AMARILLO", 20}, {"LIMON", 30}, {"PECHUGA DE POLLO", 80},
                      {"PALTA FUERTE", 60}, {"MAYONESA", 30}}},
    {"PAPA A LA HUANCAINA", {{"PAPA AMARILLA", 220}, {"AJI AMARILLO", 40}, {"QUESO FRESCO", 60},
                             {"LECHE EVAPORADA 400 GR", 0.25}, {"HUEVO DE GALLINA", 1}}},
    {"PULPO AL OLIVO", {{"PULPO", 150}, {"MAYONESA", 40}, {"ACEITE DE OLIVA EXTRA VIRGEN", 15}, {"LIMON", 20}}},
    {"CONCHAS A LA PARMESANA", {{"CONCHAS DE ABANICO", 6}, {"QUESO PARMESANO", 40}, {"MANTEQUILLA", 15}, {"LIMON", 20}}},
    {"SUSPIRO A LA LIMEÑA", {{"LECHE CONDENSADA 395 GR", 0.5}, {"LECHE EVAPORADA 400 GR", 0.5},
                             {"HUEVO DE GALLINA", 2}, {"AZUCAR BLANCA", 60}, {"CANELA ENTERA", 2}}},
    {"ARROZ CON LECHE", {{"ARROZ EXTRA", 50}, {"LECHE FRESCA", 200}, {"AZUCAR BLANCA", 40}, {"CANELA ENTERA", 2}}},
    {"MAZAMORRA MORADA", {{"MAIZ MORADO", 80}, {"PIÑA GOLDEN", 50}, {"AZUCAR BLANCA", 50}, {"CANELA ENTERA", 2}}},
    {"PISCO SOUR", {{"PISCO QUEBRANTA", 90}, {"LIMON", 40}, {"JARABE DE GOMA", 30}, {"HUEVO DE GALLINA", 1}}},
    {"CHILCANO DE PISCO", {{"PISCO QUEBRANTA", 60}, {"LIMON", 20}, {"GASEOSA LIMA LIMON 500 ML", 0.5}}},
    {"CHICHA MORADA JARRA 1 LT", {{"MAIZ MORADO", 250}, {"PIÑA GOLDEN", 150}, {"AZUCAR RUBIA", 150},
                                  {"LIMON", 40}, {"CANELA ENTERA", 3}}},
    {"JUGO DE MARACUYA", {{"MARACUYA", 150}, {"AZUCAR RUBIA", 40}}},
};

// Generated market articles of the large scale: base name, sub-line, stock cost.
struct MarketBase { const char* name; const char* sub; double cost; };
inline constexpr MarketBase kMarketBases[] = {
    {"ARROZ EXTRA", "01.02", 4.10}, {"ARROZ SUPERIOR", "01.02", 3.60}, {"ACEITE VEGETAL", "01.01", 8.20},
    {"AZUCAR RUBIA", "01.03", 3.50}, {"FIDEO CODITO", "01.05", 2.40}, {"FIDEO CANUTO", "01.05", 2.40},
    {"ATUN EN ACEITE", "01.04", 5.60}, {"SARDINA EN SALSA DE TOMATE", "01.04", 4.20},
    {"LENTEJA", "01.06", 5.10}, {"FREJOL CASTILLA", "01.06", 6.30}, {"PALLAR BEBE", "01.06", 9.80},
    {"ORÉGANO SECO", "01.07", 2.10}, {"MAYONESA", "01.08", 6.40}, {"KETCHUP", "01.08", 5.20},
    {"MOSTAZA", "01.08", 3.90}, {"GASEOSA NARANJA", "02.01", 2.30}, {"AGUA MINERAL", "02.02", 1.20},
    {"NECTAR DE MANGO", "02.06", 3.90}, {"LECHE EVAPORADA", "06.01", 3.70}, {"YOGURT BEBIBLE", "06.01", 5.40},
    {"QUESO EDAM", "06.02", 9.60}, {"MANTEQUILLA CON SAL", "06.04", 7.80}, {"LEJIA TRADICIONAL", "11.02", 4.30},
    {"DETERGENTE EN POLVO", "11.01", 9.90}, {"PAPEL HIGIENICO DOBLE HOJA", "11.03", 11.50},
};
inline constexpr const char* kMarketSizes[] = {"250 GR", "500 GR", "750 GR", "1 KG", "2 KG", "5 KG",
                                                "200 ML", "500 ML", "1 LT", "1.5 LT", "3 LT", "PACK X 6"};

}  // namespace engine::demo
