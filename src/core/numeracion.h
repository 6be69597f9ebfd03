#pragma once
// Document codes: 10 characters, the last three digits of the server's
// current year and a 7-digit running number per kind (1 internal request,
// 2 purchase order, 3 goods receipt, 4 goods issue).
#include <QString>

// The next free code of the kind. A failed query is shown (Part of the
// access layer's reporting) and then throws db::Error to the caller.
QString SiguienteCodigo(int iTipo);
