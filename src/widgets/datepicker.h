#pragma once
// Date picker with a drop-down calendar and a latest allowed date: a date
// after it is never taken (typing or setting one keeps the latest date).
// No window holds one yet: the date filters of the document lists, the
// editors' document dates and the report dialogs will.
#include <QDateEdit>

namespace widgets {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    void setFechaMaxima(const QDate& d);   // an invalid date removes the limit
    QDate fechaMaxima() const;
    QDate fecha() const { return date(); }
    // Sets the date; a date after the latest allowed one gives that latest date.
    void setFecha(const QDate& d);
};

}  // namespace widgets
