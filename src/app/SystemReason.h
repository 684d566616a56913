// Why the system refused a file, in Russian: the system's own words say "No such file or
// directory", which a Russian program must not show.
#pragma once

#include <QString>
#include <system_error>

namespace vd::app {

// The reason for `error` as the user reads it: Windows' own Russian text where the system has
// one, otherwise ours for the failures files meet; a code we have no words for keeps the system's
// text beside its number, so that nothing the user could report is lost.
QString SystemReason(const std::error_code& error);

}  // namespace vd::app
