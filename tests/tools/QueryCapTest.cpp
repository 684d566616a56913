// The command-line reverse look-up keeps what the window keeps, and says so when that cuts the
// list short.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "FileIo.h"
#include "ScratchDirectory.h"

namespace vd::dialumdb {
namespace {

using testing::ScratchDirectory;

int RunTool(const std::string& arguments, const std::filesystem::path& out,
            const std::filesystem::path& err) {
  const std::string command =
      std::string(VD_DIALUM_DB_EXE) + " " + arguments + " >" + out.string() + " 2>" + err.string();
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QueryCap, SaysWhenTheReverseLookUpStopsAt30000Rows) {
  ScratchDirectory dir;
  const auto out = dir.path() / "out.txt";
  const auto err = dir.path() / "err.txt";
  const std::string town = (dir.path() / "town").string();
  const std::string vdb = (dir.path() / "vdb").string();
  ASSERT_EQ(RunTool("generate --residents 31000 " + town, out, err), 0) << ReadTextFile(err);
  ASSERT_NE(RunTool("compile " + town + " " + vdb, out, err), 1) << ReadTextFile(err);

  EXPECT_EQ(RunTool("query " + vdb + " phone --phone '*'", out, err), 0);
  const std::string rows = ReadTextFile(out);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 30000);
  EXPECT_NE(ReadTextFile(err).find("the list stops at 30000 rows"), std::string::npos);

  EXPECT_EQ(RunTool("query " + vdb + " phone --phone '1*'", out, err), 0);
  EXPECT_EQ(ReadTextFile(err), "") << "a list that is not full says nothing";
}

}  // namespace
}  // namespace vd::dialumdb
