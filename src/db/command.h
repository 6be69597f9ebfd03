#pragma once
// A stored-procedure call: parameters appended in order and bound to the
// procedure by position (their names are labels); output values are read
// back after Execute. Values are converted to each parameter's type as the
// driver would (a code in a text reaches an integer parameter as a number);
// an input longer than a text parameter's size is refused, never cut.
#include "connection.h"
#include "recordset.h"
#include "value.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {

// Input, output, or both. A query text with values is Connection::Execute.
enum ParameterDirection { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3 };

// Copies share one parameter, so a caller that keeps an output parameter
// reads the value the call gave it.
class Parameter {
public:
    Parameter(const QString& name = {}, int type = adVarChar, int direction = adParamInput, int size = 0,
              const db::Value& value = {});
    const QString& Name() const;
    int Type() const;
    int Direction() const;
    int Size() const;
    int Precision() const;
    int NumericScale() const;
    const db::Value& Value() const;
    void SetValue(const db::Value& v);
    void SetPrecision(int p);
    void SetNumericScale(int s);
    void SetSize(int s);

    // The value as the engine receives it; throws db::Error when it does not
    // fit the parameter's type or size.
    engine::Value toEngine() const;

private:
    struct Data;
    std::shared_ptr<Data> d_;
};

class Parameters {
public:
    void Append(const Parameter& p) { list_.push_back(p); }
    int Count() const { return int(list_.size()); }
    Parameter& operator[](int index);
    Parameter& operator[](const QString& name);  // case-insensitive
    Parameter& Item(int index) { return (*this)[index]; }
    Parameter& Item(const QString& name) { return (*this)[name]; }
    auto begin() { return list_.begin(); }
    auto end() { return list_.end(); }

private:
    std::vector<Parameter> list_;
};

class Command {
public:
    Connection ActiveConnection;
    QString CommandText;  // the procedure's name ("dbo." optional)

    Parameter CreateParameter(const QString& name, int type, int direction = adParamInput, int size = 0,
                              const db::Value& value = {}) const {
        return Parameter(name, type, direction, size, value);
    }
    class Parameters& Parameters() { return params_; }
    Parameter& Parameters(const QString& name) { return params_[name]; }

    // Runs the call. The first result set the procedure returned comes back
    // as an open recordset (closed when it returned none); output parameters
    // hold their values. Throws db::Error.
    Recordset Execute();

private:
    class Parameters params_;
};

}  // namespace db
