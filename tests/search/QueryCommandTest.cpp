// The command-line look-up, run as a program on a small directory written byte by byte.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd {
namespace {

using test::Win;

struct Bytes {
  std::string data;
  Bytes& u16(unsigned v) {
    data += static_cast<char>(v & 0xFF);
    data += static_cast<char>(v >> 8);
    return *this;
  }
  Bytes& raw(std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes) data += static_cast<char>(b);
    return *this;
  }
  Bytes& text(std::string_view utf8) {  // Windows-1251, NUL-terminated; '|' stands for 0x01
    std::string t = Win(utf8);
    for (char& c : t) c = c == '|' ? '\x01' : c;
    data += t;
    data += '\0';
    return *this;
  }
};

struct RunResult {
  int status = -1;
  std::string out;
};

class QueryCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A build with the tools builds this one before the test: missing, it is a fault.
#ifdef VD_HAS_DIALUM_DB
    tool_ = test::Location("DIALUM_DB");
    ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_;
#else
    GTEST_SKIP() << "this build leaves the tools out";
#endif

    Bytes indices;
    indices.u16(2).text("ЛЕСНАЯ").text("САДОВАЯ");  // street names, records 0 and 1
    indices.u16(10).u16(2).u16(11).u16(2);          // (street id, locality id) per record
    indices.u16(1).u16(2).text("ВАРНЕЛ");           // one locality: id 2
    Write("indices.vdb", indices.data);

    Bytes flat;
    flat.u16(3).raw({0, 2, 0, 1});  // phones 1, 1, 3
    flat.text("ИВАНОВ|ИП").text("ИВАНОВА|АБ").text("ПЕТРОВ|ВП");
    flat.u16(10).u16(0x0C00).u16(5);  // ЛЕСНАЯ, Д. 12, КВ. 5
    flat.u16(11).u16(0).u16(0);
    flat.u16(99).u16(0x0300).u16(0);  // no such street
    Write("flat.vdb", flat.data);

    Bytes org;
    org.u16(2).raw({0, 0, 1, 0, 1});  // phones 2 and 4
    org.u16(1).u16(1).u16(7).u16(1);  // (organisation id, department id); id 7 has no record
    org.u16(1).u16(1).text("ПРИЕМНАЯ");
    org.u16(1).text("БОЛЬНИЦА").u16(1).u16(10).u16(0x0100).u16(0);
    Write("org.vdb", org.data);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // Arguments are fixed test texts without quotes.
  RunResult Run(const std::vector<std::string>& args, bool useDirectory = true) {
    std::vector<std::string> words = {PathText(tool_), "query"};
    if (useDirectory) words.push_back(PathText(dir_));
    words.insert(words.end(), args.begin(), args.end());
    RunResult result;
    FILE* pipe = OpenCommand(words);
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
#ifdef _WIN32
    // Text written to standard output ends its lines with CR LF there, as Windows programs do.
    std::erase(result.out, '\r');
    result.status = ::_pclose(pipe);  // the exit code itself
#else
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    return result;
  }

  static std::string PathText(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
  }

#ifdef _WIN32
  // cmd.exe reads the line: double quotes, and one more pair around the whole, which it strips.
  // Wide, so that the Cyrillic arguments reach the program as they are.
  static FILE* OpenCommand(const std::vector<std::string>& words) {
    std::string line = "\"";
    for (const std::string& word : words) line += "\"" + word + "\" ";
    line += "2>NUL\"";
    const std::filesystem::path wide(std::u8string(line.begin(), line.end()));
    return ::_wpopen(wide.c_str(), L"rb");
  }
#else
  static FILE* OpenCommand(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += "'" + word + "' ";
    line += "2>/dev/null";
    return ::popen(line.c_str(), "r");
  }
#endif

  std::filesystem::path tool_;
  test::ScratchDirectory scratch_{"vd-query-test"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(QueryCommand, PrintsTheRowsOfEachPage) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"flat"},
       "1\t -  - 1\tИВАНОВ И.П.\tВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5\n"
       "2\t -  - 1\tИВАНОВА А.Б.\tВАРНЕЛ, САДОВАЯ\n"
       "3\t -  - 3\tПЕТРОВ В.П.\t???, ???, Д. 3\n"},
      {{"flat", "--surname", "иванов", "--sort", "name"},
       "1\t -  - 1\tИВАНОВА А.Б.\tВАРНЕЛ, САДОВАЯ\n"
       "2\t -  - 1\tИВАНОВ И.П.\tВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5\n"},
      {{"flat", "--initials=и.п.", "--address", "лесн"},
       "1\t -  - 1\tИВАНОВ И.П.\tВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5\n"},
      {{"flat", "--phone", "&3&"}, "1\t -  - 3\tПЕТРОВ В.П.\t???, ???, Д. 3\n"},
      {{"org", "--sort", "org"},
       "1\t0-00-02\tБОЛЬНИЦА\tПРИЕМНАЯ\tВАРНЕЛ, ЛЕСНАЯ, Д. 1\n"
       "2\t0-00-04\t???\tПРИЕМНАЯ\t???\n"},
      {{"org", "--org", "&"}, "1\t0-00-04\t???\tПРИЕМНАЯ\t???\n"},
      {{"phone", "--phone", "&0000"},
       "1\t0-00-02\tБОЛЬНИЦА ( ПРИЕМНАЯ )\tВАРНЕЛ, ЛЕСНАЯ, Д. 1\n"
       "2\t0-00-04\t??? ( ПРИЕМНАЯ )\t???\n"},
      {{"phone", "--phone", "1"},
       "1\t -  - 1\tИВАНОВ И.П.\tВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5\n"
       "2\t -  - 1\tИВАНОВА А.Б.\tВАРНЕЛ, САДОВАЯ\n"},
      {{"codes", "--town", "гомель"},
       "1\tГОМЕЛЬСКАЯ\tГОМЕЛЬ\t( 0 ) 232 xxxxxx\n2\tГОМЕЛЬСКАЯ\tГОМЕЛЬ\t( 0 ) 2322 xxxxx\n"},
      // Cut at 30 characters as the field would: what is left is ИВАНОВ and blanks.
      {{"flat", "--surname", "ИВАНОВ" + std::string(24, ' ') + "А&"},
       "1\t -  - 1\tИВАНОВ И.П.\tВАРНЕЛ, ЛЕСНАЯ, Д. 12, КВ. 5\n"
       "2\t -  - 1\tИВАНОВА А.Б.\tВАРНЕЛ, САДОВАЯ\n"},
      {{"flat", "--surname", "nobody"}, ""},
      // Ё and Е are one letter unless --exact asks for the bytes as they stand.
      {{"org", "--dep", "приёмная"},
       "1\t0-00-02\tБОЛЬНИЦА\tПРИЕМНАЯ\tВАРНЕЛ, ЛЕСНАЯ, Д. 1\n"
       "2\t0-00-04\t???\tПРИЕМНАЯ\t???\n"},
      {{"org", "--exact", "--dep", "приёмная"}, ""},
      {{"org", "--dep", "приемная", "--exact"},
       "1\t0-00-02\tБОЛЬНИЦА\tПРИЕМНАЯ\tВАРНЕЛ, ЛЕСНАЯ, Д. 1\n"
       "2\t0-00-04\t???\tПРИЕМНАЯ\t???\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 0) << c.args[0];
    EXPECT_EQ(result.out, c.expected) << c.args[0];
  }
}

TEST_F(QueryCommand, ExitStatusTellsUsageErrorsFromUnreadableData) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"flat", "--town", "X"}, 3},  // option of another page
      {{"phone", "--surname", "X"}, 3},
      {{"codes", "--phone", "1"}, 3},
      {{"org", "--sort", "name"}, 3},     // not a column of this page
      {{"phone", "--sort", "phone"}, 3},  // the phone list has a fixed order
      {{"flat", "--sort", "address"}, 3},
      {{"pages"}, 3},
      {{"flat", "--surname"}, 3},  // no value
      {{"flat", "--bogus", "1"}, 3},
      {{"flat", "--surname", "A", "--surname", "B"}, 3},
      {{"flat", "--exact", "--exact"}, 3},
      {{"flat", "--surname", "李"}, 3},  // no Windows-1251 byte for it
      {{"flat", "extra"}, 3},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1 % c.args.size()];
    EXPECT_EQ(result.out, "");
  }

  EXPECT_EQ(Run({"-", "codes", "--town", "&минск&"}, false).out,
            "1\tМИНСКАЯ\tМИНСК\t( 0 ) 17 xxxxxxx\n");
  EXPECT_EQ(Run({"-", "flat"}, false).status, 1);

  std::filesystem::remove(dir_ / "org.vdb");
  EXPECT_EQ(Run({"flat"}).status, 1);
  Write("org.vdb", std::string("\x05\x00\x01", 3));  // five lines promised, the file ends
  EXPECT_EQ(Run({"org"}).status, 1);
  EXPECT_EQ(Run({"codes"}).status, 0);  // the codes page reads no files
}

}  // namespace
}  // namespace vd
