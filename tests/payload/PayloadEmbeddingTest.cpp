/*
 * Tests embedding a directory archive into a program file. A fake program carries a size mark
 * saying how large an archive it was built for. EmbedPayload appends the payload after the
 * program, or replaces one already there, and ReadPayload, UnpadArchive and LoadDatabase must get
 * it back. The Embedding fixture writes the program into a private temporary directory, so
 * ExpectProgramUntouched can check both the program's bytes and that no other file appeared beside
 * it. Further cases cover refusals with their error text, access rights, setuid ownership under
 * root and a missing program.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <stdexcept>
#include <string>

#include "payload/ArchiveSizeMark.h"
#include "payload/LoadDatabase.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"
#include "payload/PrivateTempDirectory.h"
#include "support/Bytes.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Concat;
using test::ToBytes;

// A whole directory (the four files the loader needs), as a plain archive.
Bytes DatabaseArchive() {
  // The archive comes from a ready payload file that is taken to fill the file up to its trailer;
  // the resize cuts the trailer off.
  const fs::path file =
      fs::path(test::Location("SOURCE_DIR")) / "tests" / "files" / "data" / "good-database.payload";
  const std::size_t archiveSize = fs::file_size(file) - kPayloadTrailerSize;
  Bytes payload = ReadPayload(file, archiveSize);
  payload.resize(archiveSize);
  return payload;
}

// A valid archive of a different kind, used where the embedder must say it "would not load".
Bytes OtherArchive() {
  return test::ReadFile(fs::path(test::Location("SOURCE_DIR")) / "tests" / "files" / "data" /
                        "good-stored.cxf");
}

// Reads what the program carries for the given archive size and drops the trailer.
Bytes ArchiveIn(const fs::path& executable, std::size_t archiveSize) {
  Bytes payload = ReadPayload(executable, archiveSize);
  payload.resize(archiveSize);
  return payload;
}

class Embedding : public ::testing::Test {
 protected:
  // A program built for archives of `archiveSize` bytes: its text holds the mark.
  void WriteProgram(std::size_t archiveSize) {
    // The "\x7F" literal is closed before "ELF" because otherwise the hex escape would swallow the
    // following 'E'. The mark sits between other bytes, so the embedder has to search for it.
    programBytes_ = Concat({ToBytes("\x7F"
                                    "ELF program text before the mark "),
                            ToBytes(ArchiveSizeMark(archiveSize)), ToBytes(" and after it")});
    test::WriteFile(program_, programBytes_);
  }

  void ExpectProgramUntouched() const {
    EXPECT_EQ(test::ReadFile(program_), programBytes_);
    // Exactly one entry, the program itself, shows that no temporary or backup file was left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1)
        << "a sibling file was left behind";
  }

  // Returns the text of any runtime_error that EmbedPayload throws, or "no error", so tests can
  // search it for expected parts.
  std::string EmbedError(std::span<const std::uint8_t> archive) const {
    try {
      EmbedPayload(program_, archive);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "no error";
  }

  // Members initialise in declaration order, so dir_ exists before program_ is built from its
  // path.
  PrivateTempDirectory dir_{PrivateTempDirectory::SystemTempParent(), "vdtest"};
  fs::path program_ = dir_.path() / "program";
  Bytes programBytes_;
  const Bytes archive_ = DatabaseArchive();
};

// The mark is the prefix, a ten-digit zero-padded size and ';', as 12345 shows. A bare prefix
// earlier in the bytes must not stop the search, and a mark that is cut off or has a non-digit
// gives no size.
TEST(ArchiveSizeMark, IsFoundOnlyWhenComplete) {
  const std::string mark = ArchiveSizeMark(12345);
  EXPECT_EQ(mark, "VARNEL-DIALUM-ARCHIVE-SIZE=0000012345;");
  struct Case {
    std::string bytes;
    std::optional<std::size_t> size;
  };
  const Case cases[] = {
      {"text " + mark + " more", 12345},
      {std::string(kArchiveSizeMarkPrefix) + "search key only; " + mark, 12345},
      {std::string(kArchiveSizeMarkPrefix) + "00000123", std::nullopt},  // cut off
      {std::string(kArchiveSizeMarkPrefix) + "000001234X;", std::nullopt},
      {"no mark at all", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindArchiveSizeMark(ToBytes(c.bytes)), c.size) << c.bytes;
}

// Any archive up to the program's size fits: the loader finds it behind the padding.
TEST_F(Embedding, PadsASmallerArchiveToTheProgramsSizeAndTheProgramLoadsIt) {
  // A room of 0 is an exact fit; 9 and 5000 need that much padding.
  for (const std::size_t room : {std::size_t{0}, std::size_t{9}, std::size_t{5000}}) {
    SCOPED_TRACE(room);
    const std::size_t archiveSize = archive_.size() + room;
    WriteProgram(archiveSize);
    const EmbedResult result = EmbedPayload(program_, archive_);
    EXPECT_EQ(result.outcome, EmbedOutcome::Appended);
    EXPECT_EQ(result.padding, room);

    const Bytes file = test::ReadFile(program_);
    // The file grows by the program's archive size plus the trailer, whatever the real archive's
    // length, and the program bytes in front stay the same.
    ASSERT_EQ(file.size(), programBytes_.size() + archiveSize + kPayloadTrailerSize);
    EXPECT_TRUE(std::equal(programBytes_.begin(), programBytes_.end(), file.begin()));
    const Bytes carried = ArchiveIn(program_, archiveSize);
    EXPECT_EQ(UnpadArchive(carried), archive_);
    EXPECT_NO_THROW(LoadDatabase(program_, archiveSize));
  }
}

TEST_F(Embedding, ASecondEmbedReplacesTheFirstPayload) {
  WriteProgram(archive_.size() + 9);
  EmbedPayload(program_, archive_);
  // The second call must find the first payload and replace it, so the file size matches a single
  // embed.
  EXPECT_EQ(EmbedPayload(program_, archive_).outcome, EmbedOutcome::Replaced);
  EXPECT_EQ(test::ReadFile(program_).size(),
            programBytes_.size() + archive_.size() + 9 + kPayloadTrailerSize);
}

// The program stays runnable: the new file takes the old one's access rights, and no link planted
// at the program's name is written through.
TEST_F(Embedding, KeepsTheProgramsAccessRights) {
  WriteProgram(archive_.size());
  // Owner rwx and group r-x, which is 0750.
  const fs::perms rights = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(program_, rights);
  EmbedPayload(program_, archive_);
#ifdef _WIN32
  // Windows keeps no full mode bits, so only write access is checked there.
  EXPECT_NE(fs::status(program_).permissions() & fs::perms::owner_write, fs::perms::none);
#else
  EXPECT_EQ(fs::status(program_).permissions(), rights);
#endif
  EXPECT_NO_THROW(LoadDatabase(program_, archive_.size()));
}

#ifndef _WIN32
// Root embedding into a user's setuid program leaves it the user's: it must not come back as a
// program that runs as root.
TEST_F(Embedding, RootKeepsTheProgramsOwnerSoItsSetuidBitStaysTheOwners) {
  // Handing the file to another owner needs chown, which requires root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a program for another user";
  WriteProgram(archive_.size());
  // The owner and group ids are arbitrary non-root ids; the embedded file must keep them.
  ASSERT_EQ(::chown(program_.c_str(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(program_.c_str(), 04755), 0);
  EmbedPayload(program_, archive_);
  struct stat status {};
  ASSERT_EQ(::stat(program_.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4242u);
  EXPECT_EQ(status.st_gid, 4343u);
  // Masking with 07777 drops the file-type bits and keeps setuid plus 0755.
  EXPECT_EQ(status.st_mode & 07777, 04755u);
}
#endif

TEST_F(Embedding, RefusesWhatTheProgramCouldNotLoadAndLeavesItAlone) {
  struct Case {
    const char* name;
    std::size_t programArchiveSize;
    Bytes archive;
    std::vector<std::string> message;  // parts the error must hold
  };
  // The first case builds the program for 9 bytes fewer than the archive has. Its message must
  // name both sizes and data/town.
  const Case cases[] = {
      {"archive 9 bytes larger",
       archive_.size() - 9,
       archive_,
       {std::to_string(archive_.size()), std::to_string(archive_.size() - 9), "data/town"}},
      {"an archive, but not of a directory", 4096, OtherArchive(), {"would not load"}},
      {"no archive at all", 64, ToBytes("first database archive"), {"cannot be read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProgram(c.programArchiveSize);
    const std::string message = EmbedError(c.archive);
    for (const std::string& part : c.message) {
      EXPECT_NE(message.find(part), std::string::npos) << message;
    }
    // After each refusal, the program must be byte-identical and alone in its directory.
    ExpectProgramUntouched();
  }
}

TEST_F(Embedding, RefusesAProgramThatNamesNoArchiveSize) {
  programBytes_ = ToBytes(
      "\x7F"
      "ELF a program built without a directory");
  test::WriteFile(program_, programBytes_);
  EXPECT_NE(EmbedError(archive_).find("does not say what archive size"), std::string::npos);
  ExpectProgramUntouched();
}

TEST_F(Embedding, MissingExecutableIsAnErrorNamingIt) {
  // The embedder must name the missing program in its error and must not create it.
  program_ = dir_.path() / "absent";
  EXPECT_NE(EmbedError(archive_).find("absent"), std::string::npos);
  EXPECT_FALSE(fs::exists(program_));
}

}  // namespace
}  // namespace vd
