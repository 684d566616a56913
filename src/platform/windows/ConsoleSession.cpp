#include "platform/ConsoleSession.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

namespace vd {
namespace {

// Writes UTF-8 to a console as UTF-16. A character split between two writes waits for its end.
class ConsoleBuffer final : public std::streambuf {
 public:
  void attach(HANDLE console) { console_ = console; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    writeComplete();
    return c;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    writeComplete();
    return count;
  }

  int sync() override {
    writeComplete();
    return 0;
  }

 private:
  // Where the last whole character of `pending_` ends.
  std::size_t completeLength() const {
    const std::size_t size = pending_.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
      const auto byte = static_cast<unsigned char>(pending_[size - back]);
      if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return length > back ? size - back : size;
    }
    return size;  // no lead byte near the end: not UTF-8, shown as it converts
  }

  void writeComplete() {
    const std::size_t length = completeLength();
    if (length == 0) return;
    const int bytes = static_cast<int>(length);
    const int units = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), bytes, wide.data(), units);
    DWORD written = 0;
    if (!WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      WriteFile(console_, pending_.data(), static_cast<DWORD>(length), &written, nullptr);
    }
    pending_.erase(0, length);
  }

  HANDLE console_ = INVALID_HANDLE_VALUE;
  std::string pending_;
};

// What the console was like before the program touched it. Kept for the whole process: the
// Ctrl+C handler runs on a thread of its own after main's objects may be gone.
struct SavedConsole {
  UINT outputCodePage = 0;  // 0: left as it was
  std::streambuf* streams[2] = {nullptr, nullptr};
  std::atomic<bool> restored{false};
};

SavedConsole& Saved() {
  static SavedConsole saved;
  return saved;
}

// Never destroyed: std::cout and std::cerr are flushed after every static object is gone, by
// exit() too, and may still point here then.
ConsoleBuffer& Buffer(int which) {
  static ConsoleBuffer* const buffers = new ConsoleBuffer[2];
  return buffers[which];
}

std::ostream& Stream(int which) {
  return which == 0 ? std::cout : std::cerr;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Puts the console back as it was found; once, whichever way the program ends first.
void RestoreConsole() {
  SavedConsole& saved = Saved();
  if (saved.restored.exchange(true)) return;
  if (saved.outputCodePage != 0) SetConsoleOutputCP(saved.outputCodePage);
}

BOOL WINAPI OnConsoleControl(DWORD) {
  RestoreConsole();
  return FALSE;  // the system's own handler then ends the program as usual
}

}  // namespace

ConsoleSession::ConsoleSession() {
  SavedConsole& saved = Saved();
  saved.restored = false;
  const DWORD ids[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool anyConsole = false;
  for (int i = 0; i < 2; ++i) {
    const HANDLE handle = GetStdHandle(ids[i]);
    if (!IsConsole(handle)) continue;
    anyConsole = true;
    std::fflush(i == 0 ? stdout : stderr);
    Stream(i).flush();
    Buffer(i).attach(handle);
    saved.streams[i] = Stream(i).rdbuf(&Buffer(i));
  }
  if (!anyConsole) return;
  saved.outputCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  std::atexit(RestoreConsole);
}

ConsoleSession::~ConsoleSession() {
  SavedConsole& saved = Saved();
  for (int i = 0; i < 2; ++i) {
    if (saved.streams[i] == nullptr) continue;
    Stream(i).flush();
    Stream(i).rdbuf(saved.streams[i]);
    saved.streams[i] = nullptr;
  }
  RestoreConsole();
}

}  // namespace vd
