#include "datepicker.h"

namespace widgets {

namespace {
const QDate kSinLimite(9999, 12, 31);
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(QDate(1753, 1, 1));
}

void DatePicker::setFechaMaxima(const QDate& d) {
    setMaximumDate(d.isValid() ? d : kSinLimite);
}

QDate DatePicker::fechaMaxima() const {
    return maximumDate() == kSinLimite ? QDate() : maximumDate();
}

void DatePicker::setFecha(const QDate& d) {
    QDate max = maximumDate();
    setDate(d.isValid() && d > max ? max : d);
}

}  // namespace widgets
