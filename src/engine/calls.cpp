// Stored-procedure calls: arguments converted to the declared types, defaults
// filled in, the body run as one unit (its own transaction or a savepoint).
#include "session.h"

#include "values/convert.h"
#include "values/datetime.h"
#include "values/text.h"

namespace engine {

// Converts one procedure argument to its parameter's declared type. It picks a branch by the
// type's family, then by the value's kind, and a NULL passes through unchanged whatever the
// target. Failures converting from text are rethrown as error 8114 naming the target, so 'abc' for
// an int parameter gives "Error converting data type varchar to int."
Value convertArg(const Value& v, const SqlType& t) {
    if (v.isNull()) return v;
    const std::string& b = t.base;
    auto badText = [&](const char* to) {
        return SqlError(8114, std::string("Error converting data type varchar to ") + to + ".");
    };
    using K = Value::Kind;
    const Family fam = familyOf(t);
    if (fam == Family::Int) {
        // A date can't go to an integer parameter, although the float branch below accepts one
        // through dateToNumber.
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with " + b);
        int64_t i;
        if (v.kind() == K::Text) {
            try {
                // Text and floats are first read as bigint, and checkIntRange then checks the
                // result against the declared base.
                i = textToInt(v.asText(), "bigint");
            } catch (const SqlError&) {
                throw badText(b.c_str());
            }
        } else if (v.kind() == K::Float) {
            i = doubleToInt(v.asDouble(), "bigint");
        } else {
            i = v.asInt();
        }
        checkIntRange(i, b, "expression");
        return Value(i);
    }
    if (fam == Family::Bit) {
        if (v.kind() == K::Text) {
            try {
                return Value(textToBit(v.asText()));
            } catch (const SqlError&) {
                throw badText("bit");
            }
        }
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with bit");
        return Value(v.asDouble() != 0);
    }
    if (fam == Family::Numeric) {
        // money is fixed at precision 19 and smallmoney at 10, both with scale 4. Any other
        // numeric takes its declared precision, or 18 when that is zero, and its declared scale.
        int p = b == "money" ? 19 : b == "smallmoney" ? 10 : t.precision ? t.precision : 18;
        int s = b == "money" || b == "smallmoney" ? 4 : t.scale;
        if (v.kind() == K::Text) {
            // Empty or blank text is refused with 8114 before any parsing.
            if (trimBlanks(v.asText()).empty()) throw badText("numeric");
            try {
                return Value(textToNumeric(v.asText(), p, s));
            } catch (const SqlError& e) {
                // Only a parse failure is renamed; any other error from textToNumeric keeps its
                // own number and message.
                if (e.number() == 8114) throw badText("numeric");
                throw;
            }
        }
        if (v.kind() == K::Date) throw SqlError(206, "Operand type clash: datetime is incompatible with numeric");
        if (const Decimal* d = v.decimal()) return Value(toNumeric(*d, p, s, "numeric"));
        if (v.kind() == K::Float) return Value(doubleToNumeric(v.asDouble(), p, s, "numeric"));
        // An integer becomes a decimal of scale 0 (7 is raw 7, scale 0) before being fitted to p
        // and s.
        return Value(toNumeric(Decimal::fromRaw(v.asInt(), 0), p, s, "int"));
    }
    if (fam == Family::Float) {
        if (v.kind() == K::Text) {
            try {
                return Value(textToFloat(v.asText()));
            } catch (const SqlError&) {
                throw badText("float");
            }
        }
        if (v.kind() == K::Date) return Value(dateToNumber(*v.date()));
        return Value(v.asDouble());
    }
    if (fam == Family::Date) {
        if (v.kind() == K::Date) return v;
        if (v.kind() == K::Text) {
            try {
                return Value(textToDateTime(v.asText()));
            } catch (const SqlError&) {
                throw badText("datetime");
            }
        }
        // Any other kind is read as a number and turned into a date-time.
        return Value(numberToDateTime(v.asDouble()));
    }
    if (fam == Family::Text) {
        std::string s = v.asText();
        // char and nchar are padded with spaces to the declared length, counted in decoded UTF-8
        // characters rather than bytes. 'é' for char(3) is two bytes but one character, so two
        // spaces are added.
        if ((b == "char" || b == "nchar") && t.length > 0) {
            size_t n = decodeUtf8(s).size();
            if (n < size_t(t.length)) s.append(size_t(t.length) - n, ' ');
        }
        return Value(s);
    }
    // Families not handled above keep the value as given.
    return v;
}

// ProcContextImpl is the procedure body's handle on the session, and each of these methods
// forwards to the session it was built with.
BatchResult ProcContextImpl::exec(std::string_view sql, const Params& params) { return session_.execute(sql, params); }
std::unique_ptr<Prepared> ProcContextImpl::prepare(std::string_view sql,
                                                   const std::vector<std::pair<std::string, SqlType>>& params) {
    return session_.prepareStored(sql, params);
}
std::string ProcContextImpl::sessionUser() const { return session_.user(); }
void ProcContextImpl::setSessionUser(std::string personalId) { session_.setUser(std::move(personalId)); }
void ProcContextImpl::progress(int64_t done, int64_t total) { session_.reportProgress(done, total); }
std::shared_ptr<void> ProcContextImpl::deferred(std::string_view procedure,
                                                const std::function<std::shared_ptr<void>()>& make) {
    return session_.deferred(procedure, make);
}
std::shared_ptr<void> ProcContextImpl::takeDeferred(std::string_view procedure) {
    return session_.takeDeferred(procedure);
}

// Returns the state kept for a procedure until the outermost work ends, creating it with make on
// the first request; later requests get the same object. Callers must cope with nullptr, which
// comes back outside a transaction or inside a nested procedure.
std::shared_ptr<void> SessionImpl::deferred(std::string_view procedure,
                                            const std::function<std::shared_ptr<void>()>& make) {
    // only for a procedure the caller runs itself: one run by another procedure may be read after
    if (trancount_ == 0 || procDepth_ != 1) return nullptr;
    // A linear search by name. Entries stay in first-request order, which is the order runDeferred
    // calls them in.
    for (auto& [name, state] : deferred_)
        if (name == procedure) return state;
    deferred_.emplace_back(std::string(procedure), make());
    return deferred_.back().second;
}

// Removes and hands back a procedure's pending state, or nullptr if there is none, so the caller
// holds it from then on.
std::shared_ptr<void> SessionImpl::takeDeferred(std::string_view procedure) {
    for (auto it = deferred_.begin(); it != deferred_.end(); ++it)
        if (it->first == procedure) {
            std::shared_ptr<void> state = std::move(it->second);
            deferred_.erase(it);
            return state;
        }
    return nullptr;
}

// Calls each procedure that has deferred state, with no arguments, but only once no procedure body
// is running; the called procedure takes its state through takeDeferred.
void SessionImpl::runDeferred() {
    if (deferred_.empty() || procDepth_ > 0) return;
    // A snapshot of the list taken before any call. The copied shared_ptrs point to the same state
    // objects.
    std::vector<std::pair<std::string, std::shared_ptr<void>>> pending = deferred_;
    try {
        while (!deferred_.empty()) {
            const std::string name = deferred_.front().first;
            callProcedure(name, {});
            // a procedure that left its state untaken is not called again
            std::erase_if(deferred_, [&](const auto& d) { return d.first == name; });
            // Finished names leave the snapshot too, so after a failure only the failed entry and
            // those not yet run are restored.
            std::erase_if(pending, [&](const auto& d) { return d.first == name; });
        }
    } catch (...) {
        deferred_ = std::move(pending);   // the failed work waits as it was
        throw;
    }
}

// Public entry point: it runs pending deferred work when needed, then the procedure, and keeps
// depth_ balanced on success and failure alike.
BatchResult SessionImpl::call(std::string_view procedure, const std::vector<Value>& args) {
    std::vector<std::optional<Value>> a(args.begin(), args.end());
    // Function definitions are refreshed only for the outermost call.
    if (depth_ == 0) refreshFunctions();
    if (procDepth_ == 0 && !deferred_.empty()) {
        const ProcEntry* p = findProcedure(st_->options.database, procedure);
        // Deferred work runs before a top-level call unless the target is declared withDeferred.
        // An unknown name also runs it, and callProcedure then reports 2812.
        if (!p || !p->def.withDeferred) runDeferred();
    }
    ++depth_;
    try {
        BatchResult r = callProcedure(procedure, a);
        --depth_;
        return r;
    } catch (...) {
        --depth_;
        throw;
    }
}

// Lists a procedure's parameters, or returns nullopt when the current database has no such
// procedure.
std::optional<std::vector<Session::ProcParam>> SessionImpl::procedureParams(std::string_view procedure) {
    const ProcEntry* p = findProcedure(st_->options.database, procedure);
    if (!p) return std::nullopt;
    std::vector<ProcParam> out;
    for (const auto& q : p->signature.params) out.push_back({q.name, q.type, q.output, q.hasDefault});
    return out;
}

// Resolves the procedure, binds the arguments and runs the body as one unit. The converted values
// are given to the body and returned as outputs, so output parameters carry whatever the body left
// in them.
BatchResult SessionImpl::callProcedure(std::string_view name, const std::vector<std::optional<Value>>& args) {
    const ProcEntry* p = findProcedure(st_->options.database, name);
    if (!p) throw SqlError(2812, "Could not find stored procedure '" + std::string(name) + "'.");
    const auto& params = p->signature.params;
    if (args.size() > params.size())
        throw SqlError(8144, "Procedure or function " + p->def.name + " has too many arguments specified.");
    std::vector<Value> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // Arguments are positional. An absent slot, or a position past the end, uses the
        // parameter's converted default, and with no default the call fails with error 201. With
        // parameters (a, b = 5) and args {1}, values is {1, 5}.
        if (i < args.size() && args[i]) values[i] = convertArg(*args[i], params[i].type);
        else if (params[i].hasDefault) values[i] = convertArg(params[i].defaultValue, params[i].type);
        else
            throw SqlError(201, "Procedure or function '" + p->def.name + "' expects parameter '" + params[i].name +
                                    "', which was not supplied.");
    }
    ProcContextImpl ctx(*this, *p, values);
    // The call is one unit: its own transaction, or a savepoint inside the
    // caller's, so a failure leaves the data as it was before the call.
    bool own = !db_->inTransaction();
    // The counter rises on every call, even one with its own transaction, so nested calls get
    // distinct names such as kdm_call_1 then kdm_call_2. Both exit paths lower it again.
    std::string sp = "kdm_call_" + std::to_string(++savepoints_);
    if (own) db_->begin();
    else db_->savepoint(sp);
    // Errors from the rollback itself are swallowed so the original error is the one reported. The
    // catalog is reloaded because rolled-back DDL may have changed the tables.
    auto undo = [&] {
        try {
            if (own) db_->rollback();
            else db_->rollbackTo(sp);
        } catch (...) {
        }
        --savepoints_;
        reloadCatalogIfChanged();
    };
    // The body is one unit: a failing statement in it fails the whole call.
    if (procDepth_ == 0) db_->setStatementRollback(false);
    auto leaveBody = [&] {
        if (--procDepth_ == 0) db_->setStatementRollback(trancount_ > 0);
    };
    ++procDepth_;
    try {
        p->def.body(ctx);
        leaveBody();
    } catch (SqlError& e) {
        leaveBody();
        undo();
        if (e.procedure.empty()) e.procedure = p->def.name;
        throw;
    } catch (const std::exception& e) {
        leaveBody();
        undo();
        SqlError err(50000, e.what());
        err.procedure = p->def.name;
        throw err;
    }
    // If the commit or release fails, the call is still undone before the error propagates.
    try {
        if (own) db_->commit();
        else db_->release(sp);
    } catch (...) {
        undo();
        throw;
    }
    --savepoints_;
    BatchResult r;
    r.resultSets = std::move(ctx.results);
    r.outputs = std::move(values);
    r.returnValue = ctx.returnValue;
    return r;
}

}  // namespace engine
