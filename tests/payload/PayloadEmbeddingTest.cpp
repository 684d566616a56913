#include <gtest/gtest.h>

#include <stdexcept>

#include "TestFiles.h"
#include "payload/Payload.h"
#include "payload/PayloadEmbedding.h"
#include "payload/PrivateTempDirectory.h"

namespace vd {
namespace {

using testing::Bytes;
using testing::BytesOf;

Bytes ArchiveIn(const std::filesystem::path& executable, std::size_t archiveSize) {
  const Bytes payload = ReadPayload(executable, archiveSize);
  return Bytes(payload.begin(), payload.begin() + static_cast<long>(archiveSize));
}

class Embedding : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteBytes(program_, programBytes_); }

  PrivateTempDirectory dir_{PrivateTempDirectory::SystemTempParent(), "vdtest"};
  std::filesystem::path program_ = dir_.path() / "program";
  Bytes programBytes_ = BytesOf(
      "\x7F"
      "ELF program text that must survive embedding");
};

TEST_F(Embedding, AppendsThePayloadAsTheLastBytesAndLeavesTheProgramAlone) {
  const Bytes archive = BytesOf("first database archive");
  EXPECT_EQ(EmbedPayload(program_, archive), EmbedOutcome::Appended);

  const Bytes file = testing::ReadBytes(program_);
  ASSERT_EQ(file.size(), programBytes_.size() + archive.size() + 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(programBytes_.size())),
            programBytes_);
  EXPECT_EQ(ArchiveIn(program_, archive.size()), archive);
}

TEST_F(Embedding, ASecondEmbedOfTheSameSizeReplacesTheFirst) {
  const Bytes first = BytesOf("first database archive");
  const Bytes second = BytesOf("other database archive");
  ASSERT_EQ(first.size(), second.size());
  EmbedPayload(program_, first);
  EXPECT_EQ(EmbedPayload(program_, second), EmbedOutcome::Replaced);

  EXPECT_EQ(testing::ReadBytes(program_).size(), programBytes_.size() + second.size() + 4);
  EXPECT_EQ(ArchiveIn(program_, second.size()), second);
}

TEST_F(Embedding, AnArchiveOfAnotherSizeGoesBehindWhateverIsThere) {
  const Bytes first = BytesOf("first database archive");
  const Bytes longer = BytesOf("a longer database archive than the first");
  EmbedPayload(program_, first);
  EXPECT_EQ(EmbedPayload(program_, longer), EmbedOutcome::Appended);
  EXPECT_EQ(ArchiveIn(program_, longer.size()), longer);
}

TEST_F(Embedding, MissingExecutableIsAnErrorNamingIt) {
  try {
    EmbedPayload(dir_.path() / "absent", BytesOf("archive"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("absent"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "absent"));
}

}  // namespace
}  // namespace vd
