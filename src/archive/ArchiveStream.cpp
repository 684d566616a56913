/*
 * Reads an input file through one reusable buffer whose first byte sits at a known file position.
 * Bulk reads and single-byte reads both drain the buffer and refill it from the current position
 * when it runs dry. Seeking inside the bytes already held only moves the cursor; any other seek
 * empties the window, so the next read refills from there.
 */
#include "archive/ArchiveStream.h"

#include <algorithm>
#include <cstring>

#include "archive/ArchiveFormat.h"

namespace vd {

ArchiveStream::ArchiveStream(std::unique_ptr<InputFile> file)
    : file_(std::move(file)), size_(file_->size()), buffer_(kStreamBufferSize) {
  pos_ = end_ = buffer_.data();
}

std::uint64_t ArchiveStream::position() const noexcept {
  return windowStart_ + static_cast<std::uint64_t>(pos_ - buffer_.data());
}

void ArchiveStream::seek(std::uint64_t position) noexcept {
  const auto held = static_cast<std::uint64_t>(end_ - buffer_.data());
  // A position equal to the end of the held bytes still counts as inside: the cursor then sits at
  // the end and the next read refills from exactly that position.
  if (position >= windowStart_ && position - windowStart_ <= held) {
    pos_ = buffer_.data() + (position - windowStart_);
    return;
  }
  windowStart_ = position;
  pos_ = end_ = buffer_.data();
}

bool ArchiveStream::refill() {
  // The window restarts at the current position, so bytes already consumed are dropped and a seek
  // past the window takes effect here.
  windowStart_ = position();
  pos_ = end_ = buffer_.data();
  const std::size_t got = file_->readAt(windowStart_, buffer_.data(), buffer_.size());
  // A full buffer clears any earlier error, so the error always describes the most recent read.
  readError_ = got < buffer_.size() ? file_->lastError() : std::error_code();
  end_ = buffer_.data() + got;
  // Zero bytes means end of file or a failed read, and stops both read loops.
  return got != 0;
}

std::size_t ArchiveStream::read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (pos_ == end_ && !refill()) break;
    const std::size_t take = std::min(count - done, static_cast<std::size_t>(end_ - pos_));
    std::memcpy(out + done, pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

std::optional<std::uint8_t> ArchiveStream::tryReadByte() {
  if (pos_ == end_ && !refill()) return std::nullopt;
  return *pos_++;
}

}  // namespace vd
