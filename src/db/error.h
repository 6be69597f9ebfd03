#pragma once
// The error every db operation throws: a number and the driver's description,
// which windows show to users as it stands.
#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error {
public:
    Error(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};

// Classic driver error numbers and texts.
namespace err {
constexpr int NoCurrentRecord = 3021;
constexpr int ItemNotFound = 3265;
constexpr int ObjectClosed = 3704;
constexpr int WrongArguments = 3001;
constexpr int WrongType = 3421;
constexpr int ParameterImproper = 3708;
constexpr int NoCommandText = 3709;
constexpr int ConnectionFailed = 17;  // SQL Server "does not exist or access denied"
constexpr int LoginFailed = 4060;     // "Cannot open database ... requested by the login"
QString text(int number);             // the classic description of the numbers above
}  // namespace err

}  // namespace db
