/*
 * Tests PrivateTempDirectory. Each instance makes a fresh directory under the given parent, named
 * from its prefix and, outside Windows, with mode 0700. Its destructor removes the whole tree,
 * links included, without touching what they point at. A parent that does not exist makes the
 * constructor throw UnpackError with the unpacking message.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "payload/LoadErrors.h"
#include "payload/PrivateTempDirectory.h"
#include "support/Bytes.h"
#include "support/Files.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

TEST(PrivateTempDirectory, IsOwnedByThisUserAloneAndNamedAfterItsPrefix) {
  const PrivateTempDirectory first(PrivateTempDirectory::SystemTempParent(), "vdm");
  const PrivateTempDirectory second(PrivateTempDirectory::SystemTempParent(), "vdm");
  // The same prefix twice must still give two distinct directories.
  EXPECT_NE(first.path(), second.path());
  EXPECT_EQ(first.path().parent_path(), PrivateTempDirectory::SystemTempParent());
  EXPECT_EQ(first.path().filename().string().rfind("vdm", 0), 0u);

#ifdef _WIN32
  GTEST_SKIP() << "Windows has no mode bits; its access list is checked by the Windows tests";
#else
  struct stat info {};
  ASSERT_EQ(::stat(first.path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Owner rwx only; group and others get nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif
}

TEST(PrivateTempDirectory, TakesEverythingInsideWithItButNothingALinkPointsAt) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege that Windows test runs do not have";
#endif
  // The link targets live in a second private directory outside the one being removed.
  const PrivateTempDirectory outside(PrivateTempDirectory::SystemTempParent(), "vdtest");
  const fs::path precious = outside.path() / "precious";
  test::WriteFile(precious, test::ToBytes("keep me"));

  fs::path inside;
  {
    // Scoped so that dir's destructor runs before the checks below.
    const PrivateTempDirectory dir(PrivateTempDirectory::SystemTempParent(), "vdm");
    inside = dir.path();
    fs::create_directories(inside / "sub" / "deeper");
    test::WriteFile(inside / "sub" / "deeper" / "file", test::ToBytes("x"));
    fs::create_symlink(precious, inside / "link-to-file");
    fs::create_directory_symlink(outside.path(), inside / "link-to-dir");
  }
  // symlink_status does not follow links, so any leftover entry at that name would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(inside)));
  // The file behind the link must keep its content.
  EXPECT_EQ(test::ReadFile(precious), test::ToBytes("keep me"));
}

TEST(PrivateTempDirectory, MissingParentIsTheUnpackingError) {
  try {
    const PrivateTempDirectory dir(fs::path("/nonexistent-parent-of-a-test"), "vdm");
    ADD_FAILURE() << "made " << dir.path();
  } catch (const UnpackError& error) {
    EXPECT_STREQ(error.what(), "Ошибка распаковки базы данных.");
    EXPECT_EQ(error.caption(), "Ошибка");
    // Unlike the payload errors, this one shows no icon.
    EXPECT_EQ(error.icon(), MessageIcon::None);
  }
}

}  // namespace
}  // namespace vd
