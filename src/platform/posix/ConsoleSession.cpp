#include "platform/ConsoleSession.h"

// A terminal here takes the bytes as they are and keeps no state of ours.
namespace vd {

ConsoleSession::ConsoleSession() = default;
ConsoleSession::~ConsoleSession() = default;

}  // namespace vd
