/*
 * Gives the current local date as text in the system locale.
 */
#include "core/short_date.h"

#include <QDate>
#include <QLocale>

namespace qelm {

QString shortDateToday() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }

}  // namespace qelm
