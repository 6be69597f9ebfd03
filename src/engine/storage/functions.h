#pragma once
#include <cstdint>
#include <string>
// T-SQL built-in behaviour registered on every SQLite connection: the TSQL
// collation and the scalar functions the emitter calls. Each raises SQL
// Server's own error (number and text) where SQL Server would.
//
// Collation
//   TSQL               case-insensitive (Latin letters with accents and Ñ fold
//                      case, accents still matter), trailing blanks ignored.
// Errors leave a function as "#<number>#<message>" (sqlite3_result_error);
// the runtime turns that text back into SqlError(number, message).
// Functions (NULL in gives NULL out unless stated)
//   tsql_like(s, pat [, esc])  LIKE: case-insensitive, %, _, [a-z], [^x]; 0/1;
//                              trailing blanks of s ignored; esc = ESCAPE char
//   tsql_len(s)                characters without trailing blanks
//   tsql_upper(s), tsql_lower(s)      Unicode-aware case change
//   tsql_replace(s, find, with)       case-insensitive find
//   tsql_charindex(find, s [, start]) 1-based, case-insensitive, 0 when absent
//   tsql_left(s, n), tsql_right(s, n), tsql_substring(s, start, len)   by characters
//   tsql_to_int(v [, 'int'|'smallint'|'tinyint'|'bigint'])
//       text -> integer; "Conversion failed when converting the varchar value 'x'
//       to data type int." (245); decimals in text fail as SQL Server does
//   Decimals (numeric, decimal, money) are integers scaled by 10^scale.
//   tsql_to_numeric(v, p, s [, fs])  a plain value (or one scaled by 10^fs) as
//       numeric(p,s), scaled, rounded half away from zero; "Error converting
//       data type varchar to numeric." (8114); overflow 8115
//   tsql_decimal(op, a, sa, b, sb, s)   + - * / % on scaled decimals, result at
//       scale s; products rounded, quotients truncated; 8115 past 64 bits
//   tsql_decimal_text(x, s, n)  text with n decimals
//   tsql_decimal_int(x, s, 'int'|...)   whole part, range-checked (8115)
//   tsql_decimal_round(x, p, s, n [, f])   ROUND keeping numeric(p,s); 8115 past p
//   tsql_decimal_floor(x, s), tsql_decimal_ceiling(x, s)
//   tsql_decimal_key(v, s)     a plain value to compare with scale-s decimals:
//       the scaled integer when exact, else a REAL between two integers
//   tsql_bigint(op, a, b)      bigint + - * / % with 8115 on overflow
//   tsql_to_float(v)           text -> real; 8114 on bad text
//   tsql_to_datetime(v [, style])    text/number -> "YYYY-MM-DD HH:MM:SS[.mmm]";
//       reads the texts SQL Server reads, in the order the style gives
//       (103: dd/mm/yyyy); 241 on bad text
//   tsql_to_smalldatetime(d, fromText)   to the minute, 1900-01-01 to
//       2079-06-06 23:59; 242 (text) or 8115 outside
//   tsql_to_text(v, 'char'|'varchar', n [, style])   CONVERT/CAST to text:
//       datetime in any style of the style table (values/datetime.cpp).
//       Dates are stored as text, so a datetime source must come with a style
//       (0 when the statement gives none); without the style argument the
//       value is taken as text and kept as it is.
//       numbers as SQL Server prints them; char(n) pads, n cuts (CONVERT cuts);
//       an int too long for n gives "*"
//   tsql_fit(v, 'char'|'varchar'|'nchar'|'nvarchar', n)   value written to a
//       column: "String or binary data would be truncated." (8152) when longer
//       (trailing blanks beyond n are dropped first); char(n) pads to n
//   tsql_bit(v)                1/0 from numbers, 'true'/'false', '1'/'0'; 245 otherwise
//   tsql_round(x, n [, f])     ROUND, f<>0 truncates
//   tsql_getdate()             local time, "YYYY-MM-DD HH:MM:SS.mmm"
//   tsql_datepart(part, d), tsql_datename(part, d), tsql_dateadd(part, n, d),
//   tsql_datediff(part, a, b)   part: any datepart name or abbreviation
//   tsql_char(n, unicode), tsql_ascii(s, unicode)   CHAR/NCHAR, ASCII/UNICODE
//   tsql_reverse(s), tsql_stuff(s, start, len, with), tsql_patindex(pat, s)
//   tsql_str(x [, len [, dec]])   STR
//   tsql_power(x, y), tsql_sqrt, tsql_square, tsql_exp, tsql_log10(x),
//   tsql_log(x [, base])       floats; 3623 when the result is not a number
//   tsql_isdate(v), tsql_isnumeric(v)   0/1; NULL gives 0
//   tsql_raise(number, message)   raises a SQL error (used for RAISERROR and checks)
struct sqlite3;

namespace engine {
void registerTsqlFunctions(sqlite3* db);
// A text as a column of n characters keeps it (tsql_fit): blanks past n are
// cut, anything else past n is error 8152; char pads to n. n < 0: as it is.
std::string fitText(std::string s, bool padChar, int64_t n);
}
