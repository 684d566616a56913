// What «Копировать номер» puts on the clipboard: the number as a person dials it, not as the list
// lays it out.
#pragma once

#include <QString>

namespace vd::app {

// A phone as the list shows it, reduced to its digits and the hyphens between them: no blanks
// or hyphens where a short number is lined up in the column.
QString PhoneAsDialed(const QString& shown);

// A dialing code as the codes list shows it, "( 0 ) 162 хххххх": the trunk prefix and the code's
// digits ("0162"), without the brackets, the blanks and the letters that stand for the
// subscriber's number. A mask without digits is given back as it stands.
QString CodeAsDialed(const QString& mask);

}  // namespace vd::app
