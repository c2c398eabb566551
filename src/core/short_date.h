#pragma once

#include <QString>

namespace qelm {

// Today's date in the system's short date format (the date analyzer files carry).
QString shortDateToday();

}  // namespace qelm
