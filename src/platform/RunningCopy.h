// What the system offers a program that runs once per user: a mark of the running copy that the
// system keeps itself, the name of the channel a later start knocks at, and the right to put the
// running copy's window in front. Windows has all three; POSIX systems have none of them, and the
// window keeps a lock file and a socket of its own there instead.
#pragma once

#include <string>
#include <string_view>

namespace vd {

// Windows: a named mutex of the user's session, which the system removes with the last handle, so
// a copy that was killed leaves nothing behind. Elsewhere the system keeps no such mark.
class SystemInstanceMark {
 public:
  enum class State {
    Mine,           // this object made the mark: no other copy runs
    HeldElsewhere,  // another copy made it and still runs
    NotKept,        // the system keeps no such mark, or could not make one
  };

  // Makes the mark `name` (ASCII), or finds it made.
  explicit SystemInstanceMark(std::string_view name);
  ~SystemInstanceMark();
  SystemInstanceMark(const SystemInstanceMark&) = delete;
  SystemInstanceMark& operator=(const SystemInstanceMark&) = delete;

  State state() const { return state_; }

 private:
  [[maybe_unused]] void* handle_ = nullptr;  // the mutex, where the system keeps one
  State state_ = State::NotKept;
};

// Where the system keeps the names of local channels in one space for the whole machine (Windows'
// named pipes): `base`, the user's domain and name (each user's copies apart; the pipe itself
// admits its owner only), and `tag` when it is not empty. Empty where channels are files: the
// caller then puts a socket in a folder of the user's own.
std::string MachineWideChannelName(std::string_view base, std::string_view tag);

// Called by a later start before it asks the running copy to come forward: Windows lets only the
// program the user just started put a window in front, so this one hands that right on.
void LetRunningCopyComeForward();

// The running copy's side: its window (an HWND on Windows) comes in front with the keyboard, which
// the toolkit's own activation only asks for by flashing the task bar button (and which Wine does
// not hand over at all without the window manager's help). Elsewhere the toolkit's activation does
// it, and this does nothing.
void TakeForeground(void* window);

}  // namespace vd
