#include "app/DialedNumber.h"

namespace vd::app {

QString PhoneAsDialed(const QString& shown) {
  // The list pads a short number where its first digits would be (" -21-60"); what is dialled
  // is the digits, and a hyphen only where it stands between two of them.
  QString dialed;
  for (const QChar c : shown) {
    if (c.isDigit()) {
      dialed += c;
    } else if (c == u'-' && !dialed.isEmpty() && !dialed.endsWith(u'-')) {
      dialed += c;
    }
  }
  if (dialed.endsWith(u'-')) dialed.chop(1);
  return dialed;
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
