// The command-line reverse look-up keeps what the window keeps, and says so when that cuts the
// list short.
#include <gtest/gtest.h>

#include <algorithm>

#include "DialumDbRun.h"

namespace vd::dialumdb {
namespace {

using vd::test::RunDialumDb;
using vd::test::ScratchDirectory;

// Generates 31000 residents, more than the 30000-row cap, so a query matching every phone must
// stop at the cap and say so on stderr. Compile may end with 2, success with warnings, so only 1
// is refused.
TEST(QueryCap, SaysWhenTheReverseLookUpStopsAt30000Rows) {
  ScratchDirectory dir;
  const std::string town = (dir.path() / "town").string();
  const std::string vdb = (dir.path() / "vdb").string();
  const auto generated = RunDialumDb(dir, "generate --residents 31000 " + town);
  ASSERT_EQ(generated.status, 0) << generated.err;
  const auto compiled = RunDialumDb(dir, "compile " + town + " " + vdb);
  ASSERT_NE(compiled.status, 1) << compiled.err;

  const auto full = RunDialumDb(dir, "query " + vdb + " phone --phone '*'");
  EXPECT_EQ(full.status, 0);
  // Each row is one line of stdout, so counting newlines counts rows.
  EXPECT_EQ(std::count(full.out.begin(), full.out.end(), '\n'), 30000);
  EXPECT_NE(full.err.find("the list stops at 30000 rows"), std::string::npos) << full.err;

  // This narrower pattern gives a list under the cap, so stderr stays empty.
  const auto some = RunDialumDb(dir, "query " + vdb + " phone --phone '1*'");
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.err, "") << "a list that is not full says nothing";
}

}  // namespace
}  // namespace vd::dialumdb
