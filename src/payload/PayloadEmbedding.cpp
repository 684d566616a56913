#include "payload/PayloadEmbedding.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "payload/LoadErrors.h"
#include "payload/Payload.h"

namespace vd {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file) {
  throw std::runtime_error(what + " " + file.string());
}

// True when the last payloadSize bytes of a file of fileSize bytes unscramble to an intact
// archive. A chance match of the four-byte checksum is one in four thousand million.
bool EndsWithIntactPayload(const std::filesystem::path& file, std::uintmax_t fileSize,
                           std::size_t payloadSize) {
  if (fileSize < payloadSize) return false;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> tail(payloadSize);
  in.seekg(static_cast<std::streamoff>(fileSize - payloadSize));
  in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  if (!in) Fail("cannot read", file);
  try {
    UnscramblePayload(tail);
    return true;
  } catch (const PayloadError&) {
    return false;
  }
}

}  // namespace

EmbedOutcome EmbedPayload(const std::filesystem::path& executable,
                          std::span<const std::uint8_t> archive) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(executable, error);
  if (error) Fail("cannot open", executable);

  const std::vector<std::uint8_t> payload = ScramblePayload(archive);
  EmbedOutcome outcome = EmbedOutcome::Appended;
  if (EndsWithIntactPayload(executable, size, payload.size())) {
    std::filesystem::resize_file(executable, size - payload.size(), error);
    if (error) Fail("cannot cut the old payload from", executable);
    outcome = EmbedOutcome::Replaced;
  }

  std::ofstream out(executable, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(payload.data()),
            static_cast<std::streamsize>(payload.size()));
  out.close();
  if (!out) Fail("cannot write the payload to", executable);
  return outcome;
}

}  // namespace vd
