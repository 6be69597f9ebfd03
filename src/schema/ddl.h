#pragma once
// T-SQL texts of the schema, batches separated by lines holding only "GO".
#include "engine/shell.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::schema {

extern const char* const kMainDdl;
extern const char* const kCardsDdl;
// Version 3 of the main database: the stock card (ddl_stock.cpp).
extern const char* const kMainDdlV3;
// Version 6: the point-of-sale sales lines and Z closings (ddl_sales.cpp).
extern const char* const kMainDdlV6;
// Version 10: the daily and monthly sales summaries (ddl_sales.cpp), and the
// storage's keeping of them from the lines, filled from the lines there are.
extern const char* const kMainDdlV10;
void keepSalesSummaries(Session& session);
// Version 11: the words of the article descriptions (ddl_words.cpp), kept by
// the storage from every write of the articles, filled from the articles there are.
extern const char* const kMainDdlV11;
void keepArticleWords(Session& session);


// Runs every batch of a script, in order.
void runScript(Session& session, std::string_view script);

// Reference data of a new database (schema version 1).
void insertMainReferenceData(Session& session);
void insertCardsReferenceData(Session& session);

}  // namespace engine::schema
