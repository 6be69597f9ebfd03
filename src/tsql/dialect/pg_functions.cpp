// The server side of the emitted SQL on PostgreSQL: the TSQL collation and a
// counterpart of each tsql_* function the embedded file registers, with the
// same answers and the same "#number#message" errors (the runtime maps them
// back to SqlError). Values keep the storage model of the embedded file:
// decimals as bigint scaled by 10^scale, dates as ISO text. A value whose type
// SQLite leaves open gets one overload per storage type (bigint, double,
// text); a parameter sent untyped resolves to the text one.
#include "dialect.h"

#include "values/datetime.h"
#include "values/quote.h"

namespace engine::tsql {

namespace {

// Each row is a name and one CREATE statement; overloads carry the argument type in the name, as
// in tsql_to_int(text). Rows run top to bottom. By default PostgreSQL resolves the calls in a
// LANGUAGE sql body when the function is created, so a row must come after every function its SQL
// body calls. tsql_fail raises each error as P0001 with "#n#text", which is the condition
// tsql_isdate catches to answer 0. Decimal chains take a value and its scale, then a value, its
// scale and the result scale for each operator: '+' over {150, 2, 25, 1, 2} adds 1.50 and 2.5 and
// returns 400, which is 4.00 at scale 2.
const std::vector<ServerDefinition> kFunctions = {
    // case-insensitive, accent-sensitive, Ñ a letter of its own after N
    {"tsql", R"(CREATE COLLATION IF NOT EXISTS tsql (provider = icu, locale = 'es-u-ks-level2', deterministic = false))"},
    {"tsql_fail", R"(CREATE OR REPLACE FUNCTION tsql_fail(n integer, msg text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN RAISE EXCEPTION USING MESSAGE = '#' || n || '#' || msg, ERRCODE = 'P0001'; END $$)"},
    {"tsql_raise", R"(CREATE OR REPLACE FUNCTION tsql_raise(n integer, msg text) RETURNS bigint LANGUAGE plpgsql AS $$
BEGIN PERFORM tsql_fail(n, msg); RETURN NULL; END $$)"},

    // ---- integers ----
    {"tsql_int_range", R"(CREATE OR REPLACE FUNCTION tsql_int_range(v numeric, type text, src text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE lo numeric := -2147483648; hi numeric := 2147483647;
BEGIN
  IF type = 'smallint' THEN lo := -32768; hi := 32767;
  ELSIF type = 'tinyint' THEN lo := 0; hi := 255;
  ELSIF type = 'bigint' THEN lo := -9223372036854775808; hi := 9223372036854775807; END IF;
  IF v < lo OR v > hi THEN
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting ' || src || ' to data type ' || type || '.');
  END IF;
  RETURN v;
END $$)"},
    {"tsql_to_int(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_to_int(v bigint, type text DEFAULT 'int') RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_int_range(v, type, 'expression') $$)"},
    {"tsql_to_int(numeric)", R"(CREATE OR REPLACE FUNCTION tsql_to_int(v numeric, type text DEFAULT 'int') RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_int_range(trunc(v), type, 'expression') $$)"},
    {"tsql_to_int(double)", R"(CREATE OR REPLACE FUNCTION tsql_to_int(v double precision, type text DEFAULT 'int') RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v <> v OR v > 1e19 OR v < -1e19 THEN
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting expression to data type ' || type || '.');
  END IF;
  RETURN tsql_int_range(trunc(v::numeric), type, 'expression');
END $$)"},
    {"tsql_to_int(text)", R"(CREATE OR REPLACE FUNCTION tsql_to_int(v text, type text DEFAULT 'int') RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text COLLATE "default" := btrim(v, E' \t\r\n');
BEGIN
  IF s !~ '^[+-]?[0-9]+$' THEN
    PERFORM tsql_fail(245, 'Conversion failed when converting the varchar value ''' || v || ''' to data type ' || type || '.');
  END IF;
  IF length(ltrim(s, '+-0')) > 19 THEN
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting expression to data type ' || type || '.');
  END IF;
  RETURN tsql_int_range(s::numeric, type, 'expression');
END $$)"},
    {"tsql_int_step", R"(CREATE OR REPLACE FUNCTION tsql_int_step(op text, a numeric, b numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  CASE op
    WHEN '+' THEN RETURN a + b;
    WHEN '-' THEN RETURN a - b;
    WHEN '*' THEN RETURN a * b;
    WHEN '&' THEN RETURN (a::bigint & b::bigint);
    WHEN '|' THEN RETURN (a::bigint | b::bigint);
    WHEN '/', '%' THEN
      IF b = 0 THEN PERFORM tsql_fail(8134, 'Divide by zero error encountered.'); END IF;
      RETURN CASE op WHEN '/' THEN trunc(a / b) ELSE mod(a, b) END;
    ELSE PERFORM tsql_fail(50000, 'Unknown integer operator ' || op || '.');
  END CASE;
  RETURN NULL;
END $$)"},
    {"tsql_bigint", R"(CREATE OR REPLACE FUNCTION tsql_bigint(op text, a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT tsql_int_range(tsql_int_step(op, a, b), 'bigint', 'expression') $$)"},
    // ABS of a bigint multiplies by sign(), a double here
    {"tsql_bigint(double)", R"(CREATE OR REPLACE FUNCTION tsql_bigint(op text, a bigint, b double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT tsql_bigint(op, a, b::bigint) $$)"},
    {"tsql_bigint_chain", R"(CREATE OR REPLACE FUNCTION tsql_bigint_chain(ops text, VARIADIC a bigint[]) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric;
BEGIN
  IF length(ops) <> cardinality(a) - 1 THEN PERFORM tsql_fail(50000, 'Malformed integer chain.'); END IF;
  IF array_position(a, NULL) IS NOT NULL THEN RETURN NULL; END IF;
  r := a[1];
  FOR i IN 2 .. cardinality(a) LOOP
    r := tsql_int_range(tsql_int_step(substr(ops, i - 1, 1), r, a[i]), 'bigint', 'expression');
  END LOOP;
  RETURN r;
END $$)"},
    {"tsql_int_chain", R"(CREATE OR REPLACE FUNCTION tsql_int_chain(ops text, VARIADIC a bigint[]) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric;
BEGIN
  IF length(ops) <> cardinality(a) - 1 THEN PERFORM tsql_fail(50000, 'Malformed integer chain.'); END IF;
  IF a[1] IS NULL THEN RETURN NULL; END IF;
  r := a[1];
  FOR i IN 2 .. cardinality(a) LOOP
    IF a[i] IS NULL THEN RETURN NULL; END IF;
    r := tsql_int_range(tsql_int_step(substr(ops, i - 1, 1), r, a[i]), 'int', 'expression');
  END LOOP;
  RETURN r;
END $$)"},
    // sum of scaled integers: a bigint that fails past 64 bits
    {"tsql_sum_step", R"(CREATE OR REPLACE FUNCTION tsql_sum_step(s bigint, v bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT tsql_int_range(s::numeric + v, 'bigint', 'expression') $$)"},
    {"tsql_sum", R"(CREATE OR REPLACE AGGREGATE tsql_sum(bigint) (SFUNC = tsql_sum_step, STYPE = bigint))"},
    // the value of a scalar subquery's one row; 512 on a second row
    {"tsql_single_step", R"(CREATE OR REPLACE FUNCTION tsql_single_step(s anyarray, v anyelement) RETURNS anyarray
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF s IS NOT NULL THEN
    PERFORM tsql_fail(512, 'Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is used as an expression.');
  END IF;
  RETURN ARRAY[v];
END $$)"},
    {"tsql_single_final", R"(CREATE OR REPLACE FUNCTION tsql_single_final(s anyarray) RETURNS anyelement
LANGUAGE sql IMMUTABLE AS $$ SELECT s[1] $$)"},
    {"tsql_single", R"(CREATE OR REPLACE AGGREGATE tsql_single(anyelement) (SFUNC = tsql_single_step, STYPE = anyarray, FINALFUNC = tsql_single_final))"},
    {"tsql_scope_identity", R"(CREATE OR REPLACE FUNCTION tsql_scope_identity() RETURNS bigint LANGUAGE plpgsql AS $$
BEGIN RETURN lastval(); EXCEPTION WHEN object_not_in_prerequisite_state THEN RETURN NULL; END $$)"},

    // ---- decimals: numeric(p,s) travels as a bigint scaled by 10^s ----
    // a numeric at scale s as its scaled bigint, rounded half away from zero;
    // 8115 past 64 bits or p digits
    {"tsql_scaled", R"(CREATE OR REPLACE FUNCTION tsql_scaled(v numeric, p integer, s integer, src text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric := round(v * (10::numeric ^ s));
BEGIN
  IF abs(r) >= 10::numeric ^ least(p, 19) OR abs(r) > 9223372036854775807 THEN
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting ' || src || ' to data type numeric.');
  END IF;
  RETURN r;
END $$)"},
    {"tsql_to_numeric(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_to_numeric(v bigint, p integer, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_scaled(v, p, s, 'int') $$)"},
    {"tsql_to_numeric(double)", R"(CREATE OR REPLACE FUNCTION tsql_to_numeric(v double precision, p integer, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_scaled(v::numeric, p, s, 'numeric') $$)"},
    {"tsql_to_numeric(numeric)", R"(CREATE OR REPLACE FUNCTION tsql_to_numeric(v numeric, p integer, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_scaled(v, p, s, 'numeric') $$)"},
    // text read as a plain decimal number; 8114 when it is not one
    {"tsql_numeric_text", R"(CREATE OR REPLACE FUNCTION tsql_numeric_text(v text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text COLLATE "default" := btrim(v, E' \t\r\n');
BEGIN
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$' THEN
    PERFORM tsql_fail(8114, 'Error converting data type varchar to numeric.');
  END IF;
  RETURN t::numeric;
END $$)"},
    {"tsql_to_numeric(text)", R"(CREATE OR REPLACE FUNCTION tsql_to_numeric(v text, p integer, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_scaled(tsql_numeric_text(v), p, s, 'varchar') $$)"},
    {"tsql_to_numeric(scaled)", R"(CREATE OR REPLACE FUNCTION tsql_to_numeric(v bigint, p integer, s integer, from_scale integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_scaled(v / (10::numeric ^ from_scale), p, s, 'numeric') $$)"},
    {"tsql_decimal_step", R"(CREATE OR REPLACE FUNCTION tsql_decimal_step(op text, a numeric, b numeric, s integer) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric;
BEGIN
  CASE op
    WHEN '+' THEN r := round(a + b, s);
    WHEN '-' THEN r := round(a - b, s);
    WHEN '*' THEN r := round(a * b, s);
    WHEN '/' THEN
      IF b = 0 THEN PERFORM tsql_fail(8134, 'Divide by zero error encountered.'); END IF;
      r := trunc(a / b, s);
    WHEN '%' THEN
      IF b = 0 THEN PERFORM tsql_fail(8134, 'Divide by zero error encountered.'); END IF;
      r := round(mod(a, b), s);
    ELSE PERFORM tsql_fail(50000, 'Unknown decimal operator ' || op || '.');
  END CASE;
  RETURN tsql_scaled(r, 19, s, 'expression');
END $$)"},
    {"tsql_decimal", R"(CREATE OR REPLACE FUNCTION tsql_decimal(op text, a bigint, sa integer, b bigint, sb integer, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT tsql_decimal_step(op, a / (10::numeric ^ sa), b / (10::numeric ^ sb), s) $$)"},
    {"tsql_decimal_chain", R"(CREATE OR REPLACE FUNCTION tsql_decimal_chain(ops text, VARIADIC a bigint[]) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r bigint; rs integer;
BEGIN
  IF cardinality(a) < 2 OR (cardinality(a) - 2) % 3 <> 0 OR length(ops) <> (cardinality(a) - 2) / 3 THEN
    PERFORM tsql_fail(50000, 'Malformed decimal chain.');
  END IF;
  IF a[1] IS NULL THEN RETURN NULL; END IF;
  r := a[1]; rs := a[2];
  FOR i IN 0 .. length(ops) - 1 LOOP
    IF a[3 + 3 * i] IS NULL THEN RETURN NULL; END IF;
    r := tsql_decimal_step(substr(ops, i + 1, 1), r / (10::numeric ^ rs),
                           a[3 + 3 * i] / (10::numeric ^ a[4 + 3 * i]), a[5 + 3 * i]::integer);
    rs := a[5 + 3 * i];
  END LOOP;
  RETURN r;
END $$)"},
    {"tsql_decimal_text", R"(CREATE OR REPLACE FUNCTION tsql_decimal_text(x bigint, s integer, d integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT round(x / (10::numeric ^ s), d)::text $$)"},
    {"tsql_decimal_int", R"(CREATE OR REPLACE FUNCTION tsql_decimal_int(x bigint, s integer, type text) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_int_range(trunc(x / (10::numeric ^ s)), type, 'expression') $$)"},
    {"tsql_decimal_round", R"(CREATE OR REPLACE FUNCTION tsql_decimal_round(x bigint, p integer, s integer, n bigint, f bigint DEFAULT 0) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
SELECT tsql_scaled(CASE WHEN coalesce(f, 0) <> 0 THEN trunc(x / (10::numeric ^ s), n::integer)
                        ELSE round(x / (10::numeric ^ s), n::integer) END, p, s, 'expression') $$)"},
    {"tsql_decimal_floor", R"(CREATE OR REPLACE FUNCTION tsql_decimal_floor(x bigint, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT floor(x / (10::numeric ^ s))::bigint $$)"},
    {"tsql_decimal_ceiling", R"(CREATE OR REPLACE FUNCTION tsql_decimal_ceiling(x bigint, s integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT ceil(x / (10::numeric ^ s))::bigint $$)"},
    // a plain value compared with decimals of scale s, exactly
    {"tsql_decimal_key(numeric)", R"(CREATE OR REPLACE FUNCTION tsql_decimal_key(v numeric, s integer) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v * (10::numeric ^ s) $$)"},
    {"tsql_decimal_key(double)", R"(CREATE OR REPLACE FUNCTION tsql_decimal_key(v double precision, s integer) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v::numeric * (10::numeric ^ s) $$)"},
    {"tsql_decimal_key(text)", R"(CREATE OR REPLACE FUNCTION tsql_decimal_key(v text, s integer) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_numeric_text(v) * (10::numeric ^ s) $$)"},

    // ---- floating point ----
    {"tsql_to_float(double)", R"(CREATE OR REPLACE FUNCTION tsql_to_float(v double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$)"},
    {"tsql_to_float(text)", R"(CREATE OR REPLACE FUNCTION tsql_to_float(v text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text COLLATE "default" := btrim(v, E' \t\r\n');
BEGIN
  IF t !~* '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)(e[+-]?[0-9]+)?$' THEN
    PERFORM tsql_fail(8114, 'Error converting data type varchar to float.');
  END IF;
  RETURN t::double precision;
END $$)"},
    {"tsql_checked_float", R"(CREATE OR REPLACE FUNCTION tsql_checked_float(v double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  -- PostgreSQL holds NaN equal to itself
  IF v = 'NaN' OR v = 'Infinity' OR v = '-Infinity' THEN
    PERFORM tsql_fail(3623, 'An invalid floating point operation occurred.');
  END IF;
  RETURN v;
END $$)"},
    {"tsql_sqrt", R"(CREATE OR REPLACE FUNCTION tsql_sqrt(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_checked_float(CASE WHEN x < 0 THEN 'NaN' ELSE sqrt(x) END) $$)"},
    {"tsql_square", R"(CREATE OR REPLACE FUNCTION tsql_square(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_checked_float(x * x) $$)"},
    {"tsql_exp", R"(CREATE OR REPLACE FUNCTION tsql_exp(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_checked_float(CASE WHEN x > 709 THEN 'Infinity' ELSE exp(x) END) $$)"},
    {"tsql_log10", R"(CREATE OR REPLACE FUNCTION tsql_log10(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_checked_float(CASE WHEN x <= 0 THEN 'NaN' ELSE log(x) END) $$)"},
    {"tsql_log", R"(CREATE OR REPLACE FUNCTION tsql_log(x double precision, base double precision DEFAULT NULL) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$
SELECT tsql_checked_float(CASE WHEN x <= 0 OR base <= 0 OR base = 1 THEN 'NaN'
                               WHEN base IS NULL THEN ln(x) ELSE ln(x) / ln(base) END) $$)"},
    {"tsql_power", R"(CREATE OR REPLACE FUNCTION tsql_power(x double precision, y double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RETURN tsql_checked_float(power(x, y));
EXCEPTION WHEN numeric_value_out_of_range OR invalid_argument_for_power_function THEN
  PERFORM tsql_fail(3623, 'An invalid floating point operation occurred.'); RETURN NULL;
END $$)"},
    {"tsql_round(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_round(v bigint, digits bigint, f bigint DEFAULT 0) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN digits >= 0 THEN v WHEN coalesce(f, 0) <> 0 THEN trunc(v::numeric, digits::integer)::bigint
            ELSE round(v::numeric, digits::integer)::bigint END $$)"},
    {"tsql_round(double)", R"(CREATE OR REPLACE FUNCTION tsql_round(v double precision, digits bigint, f bigint DEFAULT 0) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN coalesce(f, 0) <> 0 THEN trunc(v::numeric, digits::integer) ELSE round(v::numeric, digits::integer) END::double precision $$)"},
    // STR(x [, length [, decimals]]): right-aligned, fewer decimals when they
    // do not fit, asterisks when the whole part does not
    {"tsql_str", R"(CREATE OR REPLACE FUNCTION tsql_str(v double precision, len bigint DEFAULT 10, decs bigint DEFAULT 0) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE o text; w text;
BEGIN
  IF len < 1 OR len > 8000 OR decs < 0 THEN RETURN NULL; END IF;
  decs := least(decs, 16);
  o := round(v::numeric, 0)::text;
  IF length(o) > len THEN RETURN repeat('*', len::integer); END IF;
  FOR d IN REVERSE least(decs, len - length(o) - 1) .. 1 LOOP
    w := round(v::numeric, d)::text;
    IF length(w) <= len THEN o := w; EXIT; END IF;
  END LOOP;
  RETURN lpad(o, len::integer);
END $$)"},
    {"tsql_bit(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_bit(v bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN v IS NULL THEN NULL WHEN v <> 0 THEN 1 ELSE 0 END $$)"},
    {"tsql_bit(double)", R"(CREATE OR REPLACE FUNCTION tsql_bit(v double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN v IS NULL THEN NULL WHEN v <> 0 THEN 1 ELSE 0 END $$)"},
    {"tsql_bit(text)", R"(CREATE OR REPLACE FUNCTION tsql_bit(v text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text COLLATE "default" := lower(btrim(v, E' \t\r\n'));
BEGIN
  IF t IS NULL THEN RETURN NULL; END IF;
  IF t = 'true' THEN RETURN 1; ELSIF t = 'false' THEN RETURN 0; END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$' THEN
    PERFORM tsql_fail(245, 'Conversion failed when converting the varchar value ''' || v || ''' to data type bit.');
  END IF;
  RETURN CASE WHEN t::numeric <> 0 THEN 1 ELSE 0 END;
END $$)"},
    {"tsql_isnumeric(text)", R"(CREATE OR REPLACE FUNCTION tsql_isnumeric(v text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN v IS NOT NULL AND btrim(v COLLATE "default", E' \t\r\n') ~ '^\$?[+-]?(([0-9]|,)*\.?[0-9]*)([eEdD][+-]?[0-9]+)?$'
             AND btrim(v COLLATE "default", E' \t\r\n') ~ '[0-9]' THEN 1 ELSE 0 END $$)"},
    {"tsql_isnumeric(double)", R"(CREATE OR REPLACE FUNCTION tsql_isnumeric(v double precision) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN v IS NULL THEN 0 ELSE 1 END $$)"},

    // ---- floating point as text: fixed notation, no trailing zeros ----
    {"tsql_float_text", R"(CREATE OR REPLACE FUNCTION tsql_float_text(v double precision) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN v = 0 THEN '0' WHEN v::numeric = trunc(v::numeric) THEN trunc(v::numeric)::text
            ELSE rtrim(v::numeric::text, '0') END $$)"},

    // ---- dates: ISO text "YYYY-MM-DD HH:MM:SS[.mmm]" ----
    {"tsql_iso", R"(CREATE OR REPLACE FUNCTION tsql_iso(t timestamp) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN floor(extract(microseconds from t))::bigint % 1000000 = 0 THEN to_char(t, 'YYYY-MM-DD HH24:MI:SS')
            ELSE to_char(t, 'YYYY-MM-DD HH24:MI:SS.MS') END $$)"},
    // datetime keeps milliseconds in ticks of 1/300 s: .000, .003, .007
    {"tsql_ticks", R"(CREATE OR REPLACE FUNCTION tsql_ticks(t timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
SELECT date_trunc('second', t) + ((((floor(extract(microseconds from t))::bigint % 1000000) / 1000 * 300 + 500) / 1000 * 10 + 1) / 3)
                                 * interval '1 millisecond' $$)"},
    {"tsql_bad_date", R"(CREATE OR REPLACE FUNCTION tsql_bad_date() RETURNS timestamp LANGUAGE plpgsql AS $$
BEGIN PERFORM tsql_fail(241, 'Conversion failed when converting date and/or time from character string.'); RETURN NULL; END $$)"},
    {"tsql_date_range", R"(CREATE OR REPLACE FUNCTION tsql_date_range() RETURNS timestamp LANGUAGE plpgsql AS $$
BEGIN PERFORM tsql_fail(242, 'The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.'); RETURN NULL; END $$)"},
    // The readers below follow the embedded engine's (values/datetime.cpp)
    // step by step: a number read is at most as many digits as it reads
    // there, and each branch is taken on the same test.
    // "hh:mm[:ss[.fff]][ AM|PM]" at the start of v: {h, mi, s, ms}; NULL when
    // it is no time, {-1} when a part is out of range
    {"tsql_time", R"(CREATE OR REPLACE FUNCTION tsql_time(v text) RETURNS integer[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text COLLATE "default" := v; m text[] COLLATE "default"; h integer; mi integer; sec integer;
BEGIN
  IF s ~ '^ *$' THEN RETURN ARRAY[0, 0, 0, 0]; END IF;
  m := regexp_match(s, '^ *([0-9]{1,2})(?::([0-9]{1,2})(?::([0-9]{1,2})(?:[.:]([0-9]{1,3})[0-9]*)?)?|(?=[ AaPp])) *([AaPp][Mm])?(.*)$');
  IF m IS NULL THEN RETURN NULL; END IF;
  h := m[1]::integer; mi := coalesce(m[2]::integer, 0); sec := coalesce(m[3]::integer, 0);
  IF m[5] IS NOT NULL THEN
    IF h < 1 OR h > 12 THEN RETURN ARRAY[-1]; END IF;
    IF upper(m[5]) = 'AM' AND h = 12 THEN h := 0; ELSIF upper(m[5]) = 'PM' AND h <> 12 THEN h := h + 12; END IF;
  END IF;
  IF m[6] !~ '^ *$' THEN RETURN NULL; END IF;
  IF h > 23 OR mi > 59 OR sec > 59 THEN RETURN ARRAY[-1]; END IF;
  RETURN ARRAY[h, mi, sec, coalesce(rpad(m[4], 3, '0')::integer, 0)];
END $$)"},
    // a date and a time read as a timestamp: 241 when the time is none, 242
    // when a part is out of range (datetime runs from 1753 to 9999)
    {"tsql_make_dt", R"(CREATE OR REPLACE FUNCTION tsql_make_dt(y integer, mo integer, d integer, tm integer[], checked boolean DEFAULT true) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF tm IS NULL THEN RETURN tsql_bad_date(); END IF;
  IF tm[1] < 0 THEN RETURN tsql_date_range(); END IF;
  IF (checked AND (y < 1753 OR y > 9999)) OR y < 1 OR mo < 1 OR mo > 12 OR d < 1
     OR d > extract(day from make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
    RETURN tsql_date_range();
  END IF;
  RETURN make_timestamp(y, mo, d, tm[1], tm[2], tm[3]) + tm[4] * interval '1 millisecond';
END $$)"},
    {"tsql_two_digit_year", R"(CREATE OR REPLACE FUNCTION tsql_two_digit_year(y text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN length(y) > 2 THEN y::integer WHEN y::integer < 50 THEN 2000 + y::integer ELSE 1900 + y::integer END $$)"},
    // a month by its English name or its first three letters; NULL when none
    {"tsql_month_named", R"(CREATE OR REPLACE FUNCTION tsql_month_named(w text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT coalesce(array_position(ARRAY['january', 'february', 'march', 'april', 'may', 'june', 'july', 'august',
                                     'september', 'october', 'november', 'december'], lower(w COLLATE "default")),
                CASE WHEN length(w) = 3 THEN array_position(ARRAY['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug',
                                                                  'sep', 'oct', 'nov', 'dec'], lower(w COLLATE "default")) END) $$)"},
    // the form dates are stored in, "YYYY-MM-DD[ HH:MM:SS[.mmm]]", read
    // without the general readers: {y, mo, d} and the time as tsql_time
    // gives it; NULL when v is not in that form
    {"tsql_stored_parts", R"(CREATE OR REPLACE FUNCTION tsql_stored_parts(v text) RETURNS integer[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text COLLATE "default" := v; h integer; mi integer; sec integer;
BEGIN
  IF s !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]{3})?)?$' THEN RETURN NULL; END IF;
  IF length(s) = 10 THEN RETURN ARRAY[substr(s, 1, 4)::integer, substr(s, 6, 2)::integer, substr(s, 9, 2)::integer, 0, 0, 0, 0]; END IF;
  h := substr(s, 12, 2)::integer; mi := substr(s, 15, 2)::integer; sec := substr(s, 18, 2)::integer;
  RETURN ARRAY[substr(s, 1, 4)::integer, substr(s, 6, 2)::integer, substr(s, 9, 2)::integer] ||
         CASE WHEN h > 23 OR mi > 59 OR sec > 59 THEN ARRAY[-1]
              ELSE ARRAY[h, mi, sec, coalesce(nullif(substr(s, 21, 3), '')::integer, 0)] END;
END $$)"},
    // the ISO storage form "YYYY-MM-DD[ HH:MM:SS[.mmm]]" (or with T); NULL
    // when v is not in it
    {"tsql_iso_dt", R"(CREATE OR REPLACE FUNCTION tsql_iso_dt(v text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text COLLATE "default" := v; y integer; mo integer; d integer; tm integer[] := ARRAY[0, 0, 0, 0];
        p integer[] := tsql_stored_parts(v);
BEGIN
  IF s !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN RETURN NULL; END IF;
  y := substr(s, 1, 4)::integer; mo := substr(s, 6, 2)::integer; d := substr(s, 9, 2)::integer;
  IF y < 1 OR mo < 1 OR mo > 12 OR d < 1 OR d > extract(day from make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
    RETURN NULL;
  END IF;
  IF p IS NOT NULL THEN tm := p[4:7];
  ELSIF length(s) > 10 THEN
    IF substr(s, 11, 1) NOT IN (' ', 'T') THEN RETURN NULL; END IF;
    tm := tsql_time(substr(s, 12));
  END IF;
  IF tm IS NULL OR tm[1] < 0 THEN RETURN NULL; END IF;
  RETURN make_timestamp(y, mo, d, tm[1], tm[2], tm[3]) + tm[4] * interval '1 millisecond';
END $$)"},
    // text read as a datetime as CONVERT(datetime, v, style) reads it: the
    // style gives the order of day, month and year (m/d/y without one)
    {"tsql_dt", R"(CREATE OR REPLACE FUNCTION tsql_dt(v text, style integer DEFAULT 0) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text COLLATE "default"; ord text COLLATE "default" := 'MDY'; m text[] COLLATE "default";
        a text COLLATE "default"; rest text COLLATE "default"; w text COLLATE "default";
        y integer; mo integer; d integer; n integer; tm integer[] := ARRAY[0, 0, 0, 0]; p integer[];
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  style := coalesce(style, 0);
  IF style <> 0 THEN
    SELECT st.ord INTO ord FROM tsql_style(style) st;
    IF ord IS NULL THEN
      PERFORM tsql_fail(281, style || ' is not a valid style number when converting to datetime.');
    END IF;
  END IF;
  s := btrim(v, ' ');
  IF style = 127 AND right(s, 1) IN ('Z', 'z') THEN s := left(s, -1); END IF;
  IF s = '' THEN RETURN timestamp '1900-01-01'; END IF;
  -- the stored form, as the general steps below would read it
  p := tsql_stored_parts(s);
  IF p IS NOT NULL THEN RETURN tsql_ticks(tsql_make_dt(p[1], p[2], p[3], p[4:7])); END IF;
  a := substring(s from '^[0-9]{0,8}');
  rest := substr(s, length(a) + 1);
  IF (a = '' AND s ~ '^[A-Za-z]') OR (a <> '' AND length(a) <= 2 AND rest ~ '^ *[A-Za-z]') THEN
    -- "Nov 1 2026", "Nov 01, 2026", "01 Nov 2026", then a time
    IF a = '' THEN
      m := regexp_match(s, '^([A-Za-z]+) *([0-9]{1,2}),? *([0-9]{1,4})(.*)$');
      w := m[1]; d := m[2]::integer;
    ELSE
      m := regexp_match(s, '^([0-9]{1,2}) *([A-Za-z]+),? *([0-9]{1,4})(.*)$');
      w := m[2]; d := m[1]::integer;
    END IF;
    mo := tsql_month_named(w);
    IF m IS NULL OR mo IS NULL OR length(m[3]) = 3 OR (m[4] <> '' AND left(m[4], 1) <> ' ') THEN
      RETURN tsql_bad_date();
    END IF;
    y := tsql_two_digit_year(m[3]);
    tm := tsql_time(m[4]);
  ELSIF a = '' OR left(rest, 1) = ':' THEN
    -- a time alone is that time of 1900-01-01
    RETURN tsql_make_dt(1900, 1, 1, tsql_time(s), false);
  ELSIF length(a) IN (6, 8) THEN
    -- yyyymmdd, yymmdd
    IF rest <> '' AND left(rest, 1) NOT IN (' ', 'T') THEN RETURN tsql_bad_date(); END IF;
    n := a::integer;
    y := CASE WHEN length(a) = 8 THEN n / 10000 ELSE tsql_two_digit_year(lpad((n / 10000)::text, 2, '0')) END;
    mo := n / 100 % 100; d := n % 100;
    IF rest <> '' THEN tm := tsql_time(substr(rest, 2)); END IF;
  ELSE
    -- three numbers with one separator: - / or .
    m := regexp_match(rest, '^([-/.])([0-9]{1,2})([-/.])([0-9]{1,4})(.*)$');
    IF m IS NULL OR m[3] <> m[1] THEN RETURN tsql_bad_date(); END IF;
    IF length(a) = 4 OR (ord = 'YMD' AND length(a) <= 2) THEN
      IF length(m[4]) > 2 THEN RETURN tsql_bad_date(); END IF;
      y := tsql_two_digit_year(a); mo := m[2]::integer; d := m[4]::integer;
    ELSE
      IF length(a) > 2 THEN RETURN tsql_bad_date(); END IF;
      y := tsql_two_digit_year(m[4]);
      IF ord = 'DMY' THEN mo := m[2]::integer; d := a::integer; ELSE mo := a::integer; d := m[2]::integer; END IF;
    END IF;
    IF m[5] <> '' THEN
      IF left(m[5], 1) NOT IN (' ', 'T') THEN RETURN tsql_bad_date(); END IF;
      tm := tsql_time(substr(m[5], 2));
    END IF;
  END IF;
  RETURN tsql_ticks(tsql_make_dt(y, mo, d, tm));
END $$)"},
    // a value the date functions take: the ISO form as it is, other text as
    // CONVERT reads it
    {"tsql_date", R"(CREATE OR REPLACE FUNCTION tsql_date(v text) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
SELECT coalesce(tsql_iso_dt(v), tsql_dt(v, 0)) $$)"},
    {"tsql_to_datetime(text)", R"(CREATE OR REPLACE FUNCTION tsql_to_datetime(v text, style integer DEFAULT 0) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN v IS NOT NULL THEN tsql_iso(tsql_dt(v, coalesce(style, 0))) END $$)"},
    {"tsql_to_datetime(double)", R"(CREATE OR REPLACE FUNCTION tsql_to_datetime(v double precision, style integer DEFAULT 0) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t timestamp;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  t := timestamp '1900-01-01' + floor(v) * interval '1 day' + round((v - floor(v)) * 86400000) * interval '1 millisecond';
  IF extract(year from t) < 1753 OR extract(year from t) > 9999 THEN
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting expression to data type datetime.');
  END IF;
  RETURN tsql_iso(tsql_ticks(t));
END $$)"},
    {"tsql_to_smalldatetime", R"(CREATE OR REPLACE FUNCTION tsql_to_smalldatetime(v text, from_text integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t timestamp;
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  t := tsql_date(v);
  t := date_trunc('minute', t) + CASE WHEN extract(second from t) >= 30 THEN interval '1 minute' ELSE interval '0' END;
  IF t < timestamp '1900-01-01' OR t >= timestamp '2079-06-07' THEN
    IF from_text <> 0 THEN
      PERFORM tsql_fail(242, 'The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.');
    END IF;
    PERFORM tsql_fail(8115, 'Arithmetic overflow error converting expression to data type smalldatetime.');
  END IF;
  RETURN tsql_iso(t);
END $$)"},
    {"tsql_isdate", R"(CREATE OR REPLACE FUNCTION tsql_isdate(v text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL OR btrim(v) = '' THEN RETURN 0; END IF;
  PERFORM tsql_dt(v);
  RETURN 1;
EXCEPTION WHEN raise_exception THEN RETURN 0;
END $$)"},
    // only text can read as a date
    {"tsql_isdate(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_isdate(v bigint) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 0 $$)"},
    {"tsql_isdate(double)", R"(CREATE OR REPLACE FUNCTION tsql_isdate(v double precision) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 0 $$)"},
    {"tsql_getdate", R"(CREATE OR REPLACE FUNCTION tsql_getdate() RETURNS text LANGUAGE sql STABLE AS $$
SELECT to_char(tsql_ticks(clock_timestamp()::timestamp), 'YYYY-MM-DD HH24:MI:SS.MS') $$)"},
    // a datepart unit by its full name or an abbreviation
    {"tsql_unit", R"(CREATE OR REPLACE FUNCTION tsql_unit(u text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  CASE lower(u)
    WHEN 'year', 'yy', 'yyyy' THEN RETURN 'year';
    WHEN 'quarter', 'qq', 'q' THEN RETURN 'quarter';
    WHEN 'month', 'mm', 'm' THEN RETURN 'month';
    WHEN 'dayofyear', 'dy', 'y' THEN RETURN 'dayofyear';
    WHEN 'day', 'dd', 'd' THEN RETURN 'day';
    WHEN 'week', 'wk', 'ww' THEN RETURN 'week';
    WHEN 'weekday', 'dw', 'w' THEN RETURN 'weekday';
    WHEN 'hour', 'hh' THEN RETURN 'hour';
    WHEN 'minute', 'mi', 'n' THEN RETURN 'minute';
    WHEN 'second', 'ss', 's' THEN RETURN 'second';
    WHEN 'millisecond', 'ms' THEN RETURN 'millisecond';
    ELSE PERFORM tsql_fail(155, '''' || u || ''' is not a recognized datepart option.');
  END CASE;
  RETURN NULL;
END $$)"},
    // weeks start on Sunday: the week of a day counted from 1970-01-04
    {"tsql_week_index", R"(CREATE OR REPLACE FUNCTION tsql_week_index(t timestamp) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
SELECT floor(((t::date - date '1970-01-01') + 4) / 7.0)::bigint $$)"},
    {"tsql_datepart", R"(CREATE OR REPLACE FUNCTION tsql_datepart(u text, v text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t timestamp;
BEGIN
  IF u IS NULL OR v IS NULL THEN RETURN NULL; END IF;
  t := tsql_date(v);
  CASE tsql_unit(u)
    WHEN 'year' THEN RETURN extract(year from t);
    WHEN 'quarter' THEN RETURN extract(quarter from t);
    WHEN 'month' THEN RETURN extract(month from t);
    WHEN 'dayofyear' THEN RETURN extract(doy from t);
    WHEN 'day' THEN RETURN extract(day from t);
    WHEN 'week' THEN RETURN tsql_week_index(t) - tsql_week_index(date_trunc('year', t)) + 1;
    WHEN 'weekday' THEN RETURN extract(dow from t) + 1;
    WHEN 'hour' THEN RETURN extract(hour from t);
    WHEN 'minute' THEN RETURN extract(minute from t);
    WHEN 'second' THEN RETURN floor(extract(second from t));
    ELSE RETURN floor(extract(milliseconds from t))::bigint % 1000;
  END CASE;
END $$)"},
    {"tsql_datename", R"(CREATE OR REPLACE FUNCTION tsql_datename(u text, v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE tsql_unit(u)
         WHEN 'month' THEN (ARRAY['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
                                  'September', 'October', 'November', 'December'])[tsql_datepart('month', v)]
         WHEN 'weekday' THEN (ARRAY['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday',
                                    'Saturday'])[tsql_datepart('weekday', v)]
         ELSE tsql_datepart(u, v)::text END $$)"},
    {"tsql_dateadd(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_dateadd(u text, n bigint, v text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t timestamp;
BEGIN
  IF u IS NULL OR n IS NULL OR v IS NULL THEN RETURN NULL; END IF;
  t := tsql_date(v);
  CASE tsql_unit(u)
    WHEN 'year' THEN t := t + n * interval '1 year';
    WHEN 'quarter' THEN t := t + n * interval '3 months';
    WHEN 'month' THEN t := t + n * interval '1 month';
    WHEN 'week' THEN t := t + n * interval '7 days';
    WHEN 'hour' THEN t := t + n * interval '1 hour';
    WHEN 'minute' THEN t := t + n * interval '1 minute';
    WHEN 'second' THEN t := t + n * interval '1 second';
    WHEN 'millisecond' THEN t := tsql_ticks(t + n * interval '1 millisecond');
    ELSE t := t + n * interval '1 day';
  END CASE;
  IF extract(year from t) < 1753 OR extract(year from t) > 9999 THEN
    PERFORM tsql_fail(517, 'Adding a value to a ''datetime'' column caused an overflow.');
  END IF;
  RETURN tsql_iso(t);
EXCEPTION WHEN datetime_field_overflow THEN
  PERFORM tsql_fail(517, 'Adding a value to a ''datetime'' column caused an overflow.'); RETURN NULL;
END $$)"},
    {"tsql_dateadd(double)", R"(CREATE OR REPLACE FUNCTION tsql_dateadd(u text, n double precision, v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_dateadd(u, trunc(n)::bigint, v) $$)"},
    {"tsql_datediff", R"(CREATE OR REPLACE FUNCTION tsql_datediff(u text, a text, b text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE x timestamp; y timestamp; ex numeric; ey numeric;
BEGIN
  IF u IS NULL OR a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  x := tsql_date(a); y := tsql_date(b);
  ex := extract(epoch from x) * 1000; ey := extract(epoch from y) * 1000;
  CASE tsql_unit(u)
    WHEN 'year' THEN RETURN extract(year from y) - extract(year from x);
    WHEN 'quarter' THEN RETURN (extract(year from y) * 4 + extract(quarter from y)) - (extract(year from x) * 4 + extract(quarter from x));
    WHEN 'month' THEN RETURN (extract(year from y) * 12 + extract(month from y)) - (extract(year from x) * 12 + extract(month from x));
    WHEN 'week' THEN RETURN tsql_week_index(y) - tsql_week_index(x);
    WHEN 'hour' THEN RETURN floor(ey / 3600000) - floor(ex / 3600000);
    WHEN 'minute' THEN RETURN floor(ey / 60000) - floor(ex / 60000);
    WHEN 'second' THEN RETURN floor(ey / 1000) - floor(ex / 1000);
    WHEN 'millisecond' THEN RETURN round(ey - ex);
    ELSE RETURN y::date - x::date;
  END CASE;
END $$)"},
    // a datetime in a CONVERT style: the fields of the style's form
    // a datetime in a CONVERT style: the fields of the style's form
    {"tsql_date_style", R"(CREATE OR REPLACE FUNCTION tsql_date_style(t timestamp, style integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE f text; century boolean; ms integer := floor(extract(milliseconds from t))::integer % 1000; h12 integer;
BEGIN
  SELECT st.form, st.century INTO f, century FROM tsql_style(style) st;
  IF f IS NULL THEN
    PERFORM tsql_fail(281, style || ' is not a valid style number when converting from datetime to a character string.');
  END IF;
  h12 := CASE WHEN extract(hour from t)::integer % 12 = 0 THEN 12 ELSE extract(hour from t)::integer % 12 END;
  f := replace(f, '{YYYY}', to_char(t, 'YYYY'));
  f := replace(f, '{Y}', CASE WHEN century THEN to_char(t, 'YYYY') ELSE to_char(t, 'YY') END);
  f := replace(f, '{MM}', to_char(t, 'MM'));
  f := replace(f, '{DD}', to_char(t, 'DD'));
  f := replace(f, '{_D}', lpad(extract(day from t)::text, 2));
  f := replace(f, '{MON}', to_char(t, 'Mon'));
  f := replace(f, '{HH}', to_char(t, 'HH24'));
  f := replace(f, '{_H}', lpad(h12::text, 2));
  f := replace(f, '{MI}', to_char(t, 'MI'));
  f := replace(f, '{SS}', to_char(t, 'SS'));
  f := replace(f, '{.MS}', CASE WHEN ms = 0 THEN '' ELSE '.' || lpad(ms::text, 3, '0') END);
  f := replace(f, '{MS}', lpad(ms::text, 3, '0'));
  f := replace(f, '{AM}', CASE WHEN extract(hour from t) < 12 THEN 'AM' ELSE 'PM' END);
  RETURN f;
END $$)"},
    // CONVERT to (n)(var)char(n): numbers past the length give * (integers)
    // or 8115, text is cut, char is padded; a date is written in its style
    {"tsql_to_text_cut", R"(CREATE OR REPLACE FUNCTION tsql_to_text_cut(o text, type text, n bigint, num integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF o IS NULL THEN RETURN NULL; END IF;
  IF n = 0 THEN n := 30; END IF;
  IF n > 0 AND length(o) > n THEN
    IF num = 1 THEN RETURN '*'; END IF;
    IF num = 2 THEN PERFORM tsql_fail(8115, 'Arithmetic overflow error converting numeric to data type ' || type || '.'); END IF;
    o := left(o, n::integer);
  END IF;
  IF n > 0 AND type IN ('char', 'nchar') THEN o := rpad(o, n::integer); END IF;
  RETURN o;
END $$)"},
    {"tsql_to_text(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_to_text(v bigint, type text, n bigint, style integer DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_to_text_cut(v::text, type, coalesce(n, 30), 1) $$)"},
    {"tsql_to_text(double)", R"(CREATE OR REPLACE FUNCTION tsql_to_text(v double precision, type text, n bigint, style integer DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_to_text_cut(tsql_float_text(v), type, coalesce(n, 30), 2) $$)"},
    {"tsql_to_text(text)", R"(CREATE OR REPLACE FUNCTION tsql_to_text(v text, type text, n bigint, style integer DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT tsql_to_text_cut(CASE WHEN style IS NOT NULL AND tsql_iso_dt(v) IS NOT NULL
                             THEN tsql_date_style(tsql_iso_dt(v), style) ELSE v END, type, coalesce(n, 30), 0) $$)"},

    // ---- text ----
    // a LIKE pattern as an anchored regular expression: % _ [set] [^set],
    // an optional escape character
    {"tsql_like_regex", R"(CREATE OR REPLACE FUNCTION tsql_like_regex(p text, esc text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE q text COLLATE "default" := p; r text COLLATE "default" := ''; c text COLLATE "default";
        i integer := 1; n integer := length(p); j integer;
BEGIN
  IF esc IS NOT NULL AND length(esc) <> 1 THEN
    PERFORM tsql_fail(506, 'Invalid escape character specified in a LIKE predicate.');
  END IF;
  WHILE i <= n LOOP
    c := substr(q, i, 1);
    IF esc IS NOT NULL AND c = esc AND i < n THEN
      i := i + 1; r := r || regexp_replace(substr(q, i, 1), '([^A-Za-z0-9 ])', '\\\1', 'g');
    ELSIF c = '%' THEN r := r || '.*';
    ELSIF c = '_' THEN r := r || '.';
    ELSIF c = '[' AND strpos(substr(q, i + 1), ']') > 0 THEN
      j := i + strpos(substr(q, i + 1), ']');
      r := r || '[' || regexp_replace(substr(q, i + 1, j - i - 1), '([\\\]\[])', '\\\1', 'g') || ']';
      i := j;
    ELSE r := r || regexp_replace(c, '([^A-Za-z0-9 ])', '\\\1', 'g');
    END IF;
    i := i + 1;
  END LOOP;
  RETURN '^' || r || '$';
END $$)"},
    {"tsql_like", R"(CREATE OR REPLACE FUNCTION tsql_like(v text, p text, esc text DEFAULT NULL) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
SELECT (rtrim(v, ' ') COLLATE "default") ~* tsql_like_regex(p COLLATE "default", esc COLLATE "default") $$)"},
    {"tsql_len", R"(CREATE OR REPLACE FUNCTION tsql_len(v text) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT length(rtrim(v, ' ')) $$)"},
    {"tsql_upper", R"(CREATE OR REPLACE FUNCTION tsql_upper(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT upper(v COLLATE "default") $$)"},
    {"tsql_lower", R"(CREATE OR REPLACE FUNCTION tsql_lower(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT lower(v COLLATE "default") $$)"},
    {"tsql_replace", R"(CREATE OR REPLACE FUNCTION tsql_replace(s text, f text, w text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN f = '' THEN s ELSE
  regexp_replace(s COLLATE "default", regexp_replace(f COLLATE "default", '([^A-Za-z0-9 ])', '\\\1', 'g'),
                 replace(w COLLATE "default", '\', '\\'), 'gi') END $$)"},
    {"tsql_charindex", R"(CREATE OR REPLACE FUNCTION tsql_charindex(f text, s text, start bigint DEFAULT 1) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN f = '' THEN 0 ELSE
  coalesce(nullif(strpos(lower(substr(s, greatest(start, 1)::integer) COLLATE "default"), lower(f COLLATE "default")), 0)
           + greatest(start, 1) - 1, 0) END $$)"},
    {"tsql_check_length", R"(CREATE OR REPLACE FUNCTION tsql_check_length(n bigint, fn text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF n < 0 THEN
    IF fn = 'right' THEN PERFORM tsql_fail(536, 'Invalid length parameter passed to the RIGHT function.');
    ELSE PERFORM tsql_fail(537, 'Invalid length parameter passed to the LEFT or SUBSTRING function.'); END IF;
  END IF;
  RETURN n;
END $$)"},
    {"tsql_left", R"(CREATE OR REPLACE FUNCTION tsql_left(s text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT left(s, tsql_check_length(n, 'left')::integer) $$)"},
    {"tsql_right", R"(CREATE OR REPLACE FUNCTION tsql_right(s text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT right(s, least(tsql_check_length(n, 'right'), length(s))::integer) $$)"},
    {"tsql_substring", R"(CREATE OR REPLACE FUNCTION tsql_substring(s text, start bigint, len bigint) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN least(start + tsql_check_length(len, 'substring'), length(s) + 1) > greatest(start, 1)
            THEN substr(s, greatest(start, 1)::integer, (least(start + len, length(s) + 1) - greatest(start, 1))::integer)
            ELSE '' END $$)"},
    // CHAR and ASCII read varchar's single bytes as Windows-1252
    {"tsql_cp1252", R"(CREATE OR REPLACE FUNCTION tsql_cp1252() RETURNS integer[] LANGUAGE sql IMMUTABLE AS $$
SELECT ARRAY[8364, 129, 8218, 402, 8222, 8230, 8224, 8225, 710, 8240, 352, 8249, 338, 141, 381, 143,
             144, 8216, 8217, 8220, 8221, 8226, 8211, 8212, 732, 8482, 353, 8250, 339, 157, 382, 376] $$)"},
    {"tsql_char", R"(CREATE OR REPLACE FUNCTION tsql_char(n bigint, uni integer) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN n IS NULL OR n < 0 OR n > CASE WHEN uni <> 0 THEN 1114111 ELSE 255 END OR n = 0 AND false THEN NULL
            WHEN uni = 0 AND n >= 128 AND n < 160 THEN chr((tsql_cp1252())[n - 127])
            WHEN n = 0 THEN NULL ELSE chr(n::integer) END $$)"},
    {"tsql_ascii", R"(CREATE OR REPLACE FUNCTION tsql_ascii(s text, uni integer) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN s IS NULL OR s = '' THEN NULL
            WHEN uni <> 0 OR ascii(s) < 128 OR ascii(s) BETWEEN 160 AND 255 THEN ascii(s)
            ELSE coalesce(array_position(tsql_cp1252(), ascii(s)) + 127, 63) END $$)"},
    {"tsql_reverse", R"(CREATE OR REPLACE FUNCTION tsql_reverse(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT reverse(s) $$)"},
    {"tsql_stuff", R"(CREATE OR REPLACE FUNCTION tsql_stuff(s text, start bigint, len bigint, w text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN s IS NULL OR start IS NULL OR len IS NULL OR start < 1 OR start > length(s) OR len < 0 THEN NULL
            ELSE overlay(s placing coalesce(w, '') from start::integer for least(len, length(s) - start + 1)::integer) END $$)"},
    {"tsql_patindex", R"(CREATE OR REPLACE FUNCTION tsql_patindex(p text, s text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE anywhere boolean := left(p, 1) = '%'; re text;
BEGIN
  re := tsql_like_regex((CASE WHEN anywhere THEN substr(p, 2) ELSE p END) COLLATE "default");
  FOR i IN 0 .. CASE WHEN anywhere THEN length(s) ELSE 0 END LOOP
    IF (substr(s, i + 1) COLLATE "default") ~* (re COLLATE "default") THEN RETURN i + 1; END IF;
  END LOOP;
  RETURN 0;
END $$)"},
    // text cut or padded to a column's length; 8152 when more than blanks
    // would be cut
    {"tsql_fit(text)", R"(CREATE OR REPLACE FUNCTION tsql_fit(s text, type text, n bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text := s;
BEGIN
  IF s IS NULL OR n < 0 THEN RETURN s; END IF;
  IF length(t) > n THEN
    t := rtrim(t, ' ');
    IF length(t) > n THEN PERFORM tsql_fail(8152, 'String or binary data would be truncated.'); END IF;
  END IF;
  IF type IN ('char', 'nchar') THEN t := rpad(t, n::integer); END IF;
  RETURN t;
END $$)"},
    {"tsql_fit(bigint)", R"(CREATE OR REPLACE FUNCTION tsql_fit(v bigint, type text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_fit(v::text, type, n) $$)"},
    {"tsql_fit(double)", R"(CREATE OR REPLACE FUNCTION tsql_fit(v double precision, type text, n bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT tsql_fit(tsql_float_text(v), type, n) $$)"},
};

// The CONVERT styles between datetime and text, one row each, made from the
// embedded engine's own table so both targets read and write the same forms.
std::string styleTable() {
    // Holds the VALUES rows built so far, joined by ", ". The empty test keeps the separator off
    // the first row, so the finished list has no leading or trailing comma. For three style rows
    // it reads "(a), (b), (c)", which is placed whole between the parentheses of VALUES below.
    std::string rows;
    // Writes one row per entry of the embedded engine's style table, as (number, form, order,
    // century). The number stays a bare integer, form and order are written by quoteText, and
    // century becomes the SQL word true or false. A row numbered 3 without century gives "(3,
    // <form>, <order>, false)". The field positions must match the alias s(k, f, o, c) below: f, o
    // and c are selected in that order into the OUT parameters form, ord and century.
    for (const DateStyleRow& r : dateStyleRows())
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(r.number) + ", " + quoteText(r.form) +
                ", " + quoteText(r.order) + ", " + (r.century ? "true" : "false") + ")";
    // The function yields at most one row, the style whose number k equals n. For a number missing
    // from the table no row comes back, so the SELECT ... INTO in tsql_dt and tsql_date_style
    // leaves ord or form NULL, and each of them then raises 281. The table is written into the
    // function body when the statement runs. A change to the engine's style rows reaches a
    // database only when this statement runs there again, which CREATE OR REPLACE allows on a
    // database that already has the function.
    return "CREATE OR REPLACE FUNCTION tsql_style(n integer, OUT form text, OUT ord text, OUT century boolean)\n"
           "LANGUAGE sql IMMUTABLE AS $$ SELECT f, o, c FROM (VALUES " +
           rows + ") AS s(k, f, o, c) WHERE k = n $$";
}

}  // namespace

// Returns the statements in the order to run them: the kFunctions rows with the tsql_style
// statement added. Both statics are built on the first call, an initialization C++ makes
// thread-safe, and every later call returns the same vector. Each ServerDefinition views either a
// string literal or the static styles string, and both live until the program ends, so callers may
// keep the views. Every function statement is CREATE OR REPLACE and the collation uses IF NOT
// EXISTS, so running the whole list again on a prepared database replaces the functions and keeps
// the collation.
const std::vector<ServerDefinition>& postgresFunctions() {
    // Statics are initialized in the order control reaches them, so styles is built before the
    // lambda below reads it. As a static of this function, it outlives every ServerDefinition
    // whose sql points into it.
    static const std::string styles = styleTable();
    // An immediately called lambda lets the copy and insert run once, on the first call, while all
    // stays const.
    static const std::vector<ServerDefinition> all = [] {
        // Copies the table so that kFunctions stays as written. Position 3 falls right after the
        // tsql collation, tsql_fail and tsql_raise, and before tsql_int_range. It relies on those
        // three rows staying first. tsql_style calls no other function, so it needs none of the
        // rows before it.
        std::vector<ServerDefinition> v = kFunctions;
        // before the first function that reads it
        v.insert(v.begin() + 3, ServerDefinition{"tsql_style", styles});
        // Returned into all by move or copy elision; no second copy of the rows is made.
        return v;
    }();
    // A reference to the static, valid for the rest of the program and the same object on every
    // call. The const keeps any caller from changing the list that other callers read.
    return all;
}

}  // namespace engine::tsql
