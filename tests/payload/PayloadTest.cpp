/*
 * Tests the payload format and its reader. ScramblePayload reverses an archive, XORs it with its
 * own CRC-32 and appends that CRC as a big-endian trailer; UnscramblePayload undoes this in place.
 * ReadPayload takes the archive-plus-trailer bytes from the end of a file, and each way it can
 * fail maps to a PayloadFailure. PayloadError carries the text, caption and icon shown for each
 * failure. ForceCrcToZero builds an archive whose checksum is zero, and a FaultyFileSystem
 * supplies short reads and impossible sizes.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "common/Crc32.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "payload/PrivateTempDirectory.h"
#include "support/Bytes.h"
#include "support/FaultyFileSystem.h"
#include "support/Files.h"

namespace vd {
namespace {

using test::Bytes;
using test::Concat;
using test::ToBytes;

// "123456789" has the CRC-32 CB F4 39 26. Reversed it is "987654321"; byte i of that is XORed with
// trailer byte i mod 4, and the trailer follows most significant byte first.
const Bytes kPlain = ToBytes("123456789");
// Expected output for kPlain by the rule above; the last four bytes are the trailer.
const Bytes kScrambled = {0xF2, 0xCC, 0x0E, 0x10, 0xFE, 0xC0, 0x0A,
                          0x14, 0xFA, 0xCB, 0xF4, 0x39, 0x26};

TEST(Payload, ScrambledFormMatchesTheLayoutByHand) {
  EXPECT_EQ(ScramblePayload(kPlain), kScrambled);

  Bytes payload = kScrambled;
  UnscramblePayload(payload);
  // After unscrambling, the front holds the archive in its original order and the trailer is left
  // unchanged.
  EXPECT_EQ(Bytes(payload.begin(), payload.end() - 4), kPlain);
  EXPECT_EQ(Bytes(payload.end() - 4, payload.end()), (Bytes{0xCB, 0xF4, 0x39, 0x26}));
}

TEST(Payload, RoundTripsArchivesOfEveryLengthModuloFour) {
  // The lengths cover every remainder mod 4, so the key's cycle ends at each trailer byte
  // position.
  for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 1000u, 1003u}) {
    Bytes archive(length);
    for (std::size_t i = 0; i < length; ++i) archive[i] = static_cast<std::uint8_t>(i * 7 + 3);
    Bytes payload = ScramblePayload(archive);
    // The payload is exactly the archive plus the four trailer bytes.
    ASSERT_EQ(payload.size(), length + 4);
    UnscramblePayload(payload);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + static_cast<long>(length)), archive)
        << "length " << length;
  }
}

// Four bytes that, appended to `data`, bring its CRC-32 to 0: found backwards from the register
// that a checksum of 0 needs, one table index per byte, then turned into bytes going forwards.
Bytes ForceCrcToZero(Bytes data) {
  // The standard reflected CRC-32 table for polynomial 0xEDB88320.
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[n] = c;
  }
  std::array<std::uint8_t, 4> index{};
  // The checksum is the register's complement, so a zero checksum needs a final register of all
  // ones.
  std::uint32_t wanted = ~0u;  // the register whose complement is 0
  // Works back from the last of the four bytes. In this table, each entry has a different top
  // byte, so the one whose top byte matches the wanted register's identifies that step's index.
  // XORing the entry out and shifting left by 8 gives the register needed before that step.
  for (int k = 3; k >= 0; --k) {
    for (std::uint32_t n = 0; n < 256; ++n) {
      if ((table[n] >> 24) == (wanted >> 24)) {
        index[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n);
        wanted = (wanted ^ table[n]) << 8;
        break;
      }
    }
  }
  // Going forwards from the real register after `data`, each byte is chosen so that it XORed with
  // the register's low byte gives the index found for that step.
  std::uint32_t reg = Crc32Update(kCrc32Start, data.data(), data.size());
  for (std::uint8_t idx : index) {
    data.push_back(static_cast<std::uint8_t>(idx ^ (reg & 0xFFu)));
    reg = table[idx] ^ (reg >> 8);
  }
  return data;
}

class PayloadFile : public ::testing::Test {
 protected:
  // Every call writes the same file name, so each case overwrites the one before.
  std::filesystem::path write(std::span<const std::uint8_t> bytes) {
    const auto path = dir_.path() / "program";
    test::WriteFile(path, bytes);
    return path;
  }

  PrivateTempDirectory dir_{PrivateTempDirectory::SystemTempParent(), "vdtest"};
};

// Turns ReadPayload's outcome into its failure kind, or nullopt when the payload loads.
std::optional<PayloadFailure> FailureOf(const std::filesystem::path& file, std::size_t size) {
  try {
    ReadPayload(file, size);
    return std::nullopt;
  } catch (const PayloadError& error) {
    return error.failure();
  }
}

TEST_F(PayloadFile, AcceptsOnlyAnIntactPayloadAtTheVeryEnd) {
  const Bytes archive = ToBytes("CXF\x1Au and then some archive bytes, 37 long");
  const Bytes payload = ScramblePayload(archive);
  const Bytes program = ToBytes(
      "\x7F"
      "ELF pretend program text");
  // The same payload with its trailer stored least significant byte first.
  Bytes lowByteFirst = payload;
  std::reverse(lowByteFirst.end() - 4, lowByteFirst.end());
  Bytes flipped = payload;
  // Byte 10 lies in the stored archive, in front of the trailer.
  flipped[10] ^= 0x01;

  struct Case {
    const char* what;
    Bytes file;
    std::optional<PayloadFailure> failure;
  };
  // Files shorter than archive plus trailer are Size failures; a file long enough whose tail fails
  // the check is Damaged.
  const Case cases[] = {
      {"the whole file is the payload", payload, std::nullopt},
      {"program then payload", Concat({program, payload}), std::nullopt},
      {"one byte short", Bytes(payload.begin() + 1, payload.end()), PayloadFailure::Size},
      {"empty file", Bytes{}, PayloadFailure::Size},
      {"no payload appended", Concat({program, program, program}), PayloadFailure::Damaged},
      {"bytes after the payload", Concat({program, payload, ToBytes("SIG")}),
       PayloadFailure::Damaged},
      {"trailer least significant byte first", lowByteFirst, PayloadFailure::Damaged},
      {"one bit flipped", flipped, PayloadFailure::Damaged},
  };
  for (const Case& c : cases) {
    const auto path = write(c.file);
    EXPECT_EQ(FailureOf(path, archive.size()), c.failure) << c.what;
    if (!c.failure) {
      const Bytes read = ReadPayload(path, archive.size());
      EXPECT_EQ(Bytes(read.begin(), read.end() - 4), archive) << c.what;
      // The trailer comes back unchanged at the end of what was read.
      EXPECT_EQ(Bytes(read.end() - 4, read.end()), Bytes(payload.end() - 4, payload.end()));
    }
  }
}

TEST_F(PayloadFile, ZeroTrailerIsLegalForAnArchiveWhoseChecksumIsZero) {
  const Bytes archive = ForceCrcToZero(ToBytes("an archive forced to a zero checksum"));
  ASSERT_EQ(Crc32(archive), 0u);
  const Bytes payload = ScramblePayload(archive);
  ASSERT_EQ(Bytes(payload.end() - 4, payload.end()), Bytes(4, 0));
  // With a zero key the stored bytes are just the archive reversed.
  EXPECT_EQ(Bytes(payload.begin(), payload.end() - 4), Bytes(archive.rbegin(), archive.rend()));

  const Bytes read = ReadPayload(write(payload), archive.size());
  EXPECT_EQ(Bytes(read.begin(), read.end() - 4), archive);
}

TEST_F(PayloadFile, MissingFileIsTheOpenError) {
  EXPECT_EQ(FailureOf(dir_.path() / "absent", 10), PayloadFailure::Open);
  // An empty path is also an Open failure.
  EXPECT_EQ(FailureOf({}, 10), PayloadFailure::Open);
}

TEST(PayloadRead, FailuresOfTheFileLayerKeepTheirOwnErrors) {
  struct Case {
    const char* what;
    std::uint64_t length;
    std::size_t delivered;
    std::size_t archiveSize;
    PayloadFailure failure;
  };
  // All bits set: no limit on delivered bytes, or a size near the top of the range.
  constexpr std::size_t kAll = ~std::size_t{0};
  // A short read is a Read failure. So is a payload too large to get memory for. A size that, with
  // the trailer, exceeds any file is a Size failure.
  const Case cases[] = {
      {"read comes back short", 100, 10, 20, PayloadFailure::Read},
      {"no memory for the payload", ~std::uint64_t{0}, kAll, kAll / 2, PayloadFailure::Read},
      {"payload size beyond any file", 100, kAll, kAll - 1, PayloadFailure::Size},
  };
  for (const Case& c : cases) {
    test::FaultyFileSystem files;
    // Each open returns a file that reports `length` bytes but hands out at most `delivered`.
    files.onOpenInput = [&](const std::filesystem::path&) {
      return std::make_unique<test::ShortReadFile>(c.length, c.delivered);
    };
    try {
      ReadPayload("program", c.archiveSize, files);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PayloadError& error) {
      EXPECT_EQ(error.failure(), c.failure) << c.what;
    }
  }
}

TEST(PayloadRead, EachFailureShowsItsTextWithTheErrorIcon) {
  struct Case {
    PayloadFailure failure;
    const char* text;
  };
  const Case cases[] = {
      {PayloadFailure::Open, "Ошибка открытия файла базы данных."},
      {PayloadFailure::Size, "Неверный размер базы данных."},
      {PayloadFailure::Read, "Ошибка загрузки базы данных."},
      {PayloadFailure::Damaged, "База данных повреждена.\nПопробуйте переустановить программу."},
  };
  for (const Case& c : cases) {
    // Damaged is the one text with two lines.
    const PayloadError error(c.failure);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(error.caption(), "Ошибка");
    EXPECT_EQ(error.icon(), MessageIcon::Error);
    EXPECT_FALSE(error.topMost());
  }
}

}  // namespace
}  // namespace vd
