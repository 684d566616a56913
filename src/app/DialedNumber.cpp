#include "app/DialedNumber.h"

namespace vd::app {

QString PhoneAsDialed(const QString& shown) {
  return shown.trimmed();
}

QString CodeAsDialed(const QString& mask) {
  QString digits;
  for (const QChar c : mask) {
    // The placeholders are letters (Cyrillic in some rows, Latin in others): the code ends there.
    if (c.isLetter()) break;
    if (c.isDigit()) digits += c;
  }
  return digits.isEmpty() ? mask.trimmed() : digits;
}

}  // namespace vd::app
