// Every truncation and every single flipped byte (XOR 0xFF) of a few small good files. Each damaged
// archive must end in a clear fatal error, in a CRC warning, or, where the byte is one the
// reader never relies on, in exactly the undamaged extraction; never in a crash, a hang or wrong
// bytes passed off as good. The sanitizer build runs the same sweeps.
#include <gtest/gtest.h>

#include <string>

#include "FileSuiteSupport.h"
#include "common/FatalError.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"

namespace vd::test {
namespace {

using Kind = Outcome::Kind;

std::string Describe(const Outcome& o) {
  switch (o.kind) {
    case Kind::Success:
      return "success with " + std::to_string(o.extracted.size()) + " files";
    case Kind::CrcErrors:
      return "CRC warning";
    case Kind::Fatal:
      return o.message;
  }
  return {};
}

// Header bytes 5..8 of an archive that starts at 0: not interpreted by the reader.
bool Uninterpreted(std::size_t offset) {
  return offset >= 5 && offset <= 8;
}

// "good-compressed.cxf" → "compressed".
std::string SweepName(const ::testing::TestParamInfo<const char*>& param) {
  std::string name = param.param;
  name = name.substr(5, name.find('.') - 5);
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class ArchiveSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(ArchiveSweep, EveryTruncationIsRefused) {
  const Bytes good = ReadFixture(GetParam());
  ASSERT_LE(good.size(), 4096u);
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Outcome o = RunArchive(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_EQ(o.kind, Kind::Fatal) << "cut to " << n << " bytes: " << Describe(o);
    EXPECT_EQ(o.exitStatus, 1);
  }
}

TEST_P(ArchiveSweep, EveryFlippedByteIsCaughtOrHarmless) {
  const Bytes good = ReadFixture(GetParam());
  const Outcome original = RunArchive(good);
  ASSERT_EQ(original.kind, Kind::Success);
  std::size_t caught = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes damaged = good;
    damaged[i] ^= 0xFF;
    const Outcome o = RunArchive(damaged);
    if (Uninterpreted(i)) {
      EXPECT_EQ(o.kind, Kind::Success) << "byte " << i << ": " << Describe(o);
      EXPECT_EQ(o.extracted, original.extracted) << "byte " << i;
      continue;
    }
    if (o.kind == Kind::Success) {
      // A byte of coded data the decoder never needs: nothing may change.
      EXPECT_EQ(o.extracted, original.extracted) << "byte " << i << " changed the output unseen";
    } else {
      ++caught;
      EXPECT_FALSE(o.message.empty()) << "byte " << i;
    }
  }
  // Almost every byte matters: the directory by its checksum, the data by the entries' CRCs.
  EXPECT_GE(caught, good.size() * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(SmallGoodArchives, ArchiveSweep,
                         ::testing::Values("good-compressed.cxf", "good-solid.cxf",
                                           "good-stored.cxf", "good-directory-first.cxf"),
                         SweepName);

TEST(PayloadSweep, EveryFlipIsDamagedAndEveryTruncationTooShort) {
  const Bytes good = ReadFixture("good-database.payload");
  const std::size_t archiveSize = good.size() - 4;
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes damaged = good;
    damaged[i] ^= 0xFF;
    try {
      UnscramblePayload(damaged);
      ADD_FAILURE() << "flip of byte " << i << " passed the check";
    } catch (const PayloadError& e) {
      EXPECT_EQ(e.failure(), PayloadFailure::Damaged) << "byte " << i;
    }
  }
  MemoryFiles files;
  for (std::size_t n = 0; n < good.size(); ++n) {
    files.put("/mem/program", std::span(good).first(n));
    try {
      ReadPayload("/mem/program", archiveSize, files);
      ADD_FAILURE() << "cut to " << n << " bytes was read";
    } catch (const PayloadError& e) {
      EXPECT_EQ(e.failure(), PayloadFailure::Size) << "cut to " << n;
    }
  }
}

class DatabaseFileSweep : public ::testing::TestWithParam<const char*> {};

// The database files carry no checksum: a flip may give other valid data, which must then load
// and search like any other; a cut always loses a needed byte.
TEST_P(DatabaseFileSweep, TruncationsAreRefusedAndFlipsLoadOrAreRefused) {
  const std::string role = GetParam();
  const Bytes good = ReadFixture("good-" + role + ".vdb");
  ASSERT_EQ(RunDatabaseFile(role, good).kind, Kind::Success);
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Outcome o =
        RunDatabaseFile(role, Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_EQ(o.kind, Kind::Fatal) << "cut to " << n;
    EXPECT_EQ(o.message.rfind(role + ".vdb: ", 0), 0u) << o.message;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    Bytes damaged = good;
    damaged[i] ^= 0xFF;
    const Outcome o = RunDatabaseFile(role, damaged);
    if (o.kind == Kind::Fatal) {
      EXPECT_EQ(o.message.rfind(role + ".vdb: ", 0), 0u) << o.message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GoodFiles, DatabaseFileSweep, ::testing::Values("indices", "flat", "org"));

}  // namespace
}  // namespace vd::test
