// The payload cases of the independent conformance set: payload files made by another
// implementation, with the archive each must give back or the message it must fail with.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "support/Bytes.h"
#include "support/Files.h"
#include "support/Locations.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
// Resolved from the SOURCE_DIR location, so the cases are read where they sit in the source tree.
const fs::path kSetDir = fs::path(test::Location("SOURCE_DIR")) / "tests" / "conformance" / "data";

// One MANIFEST row: the id, payload file and size field, with the fourth column split into the
// kind and the expectation.
struct PayloadCase {
  std::string id;
  fs::path payload;
  std::string sizeField;  // "-" or "ArchiveSize=N"
  std::string kind;       // payload or payload-error
  std::string expected;   // archive path, or the message with its line breaks
};

// Replaces each two-character backslash-n with a real line break, so a one-line manifest field can
// hold a multi-line message; for example "a\\nb" becomes "a", a newline, then "b".
std::string Unescaped(std::string text) {
  for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return text;
}

// Reads the tab-separated MANIFEST. It skips blank lines, lines starting with '#', rows with fewer
// than four fields and rows whose fourth field does not begin with "payload". A MANIFEST that
// cannot be read yields no cases, which the test rejects.
std::vector<PayloadCase> PayloadCases() {
  std::vector<PayloadCase> cases;
  std::ifstream in(kSetDir / "MANIFEST");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // rfind with position 0 is a prefix test, so both "payload" and "payload-error" rows pass.
    if (fields.size() < 4 || fields[3].rfind("payload", 0) != 0) continue;
    const std::size_t blank = fields[3].find(' ');
    cases.push_back({fields[0], kSetDir / fields[1], fields[2], fields[3].substr(0, blank),
                     Unescaped(fields[3].substr(blank + 1))});
  }
  return cases;
}

TEST(PayloadConformance, EveryPayloadCaseGivesItsArchiveOrItsMessage) {
  const std::vector<PayloadCase> cases = PayloadCases();
  ASSERT_FALSE(cases.empty()) << "no payload case in " << kSetDir / "MANIFEST";
  for (const PayloadCase& c : cases) {
    const std::uintmax_t fileSize = fs::file_size(c.payload);
    // An explicit ArchiveSize=N takes precedence (12 is the length of that prefix). With "-", the
    // archive is taken to fill the file up to the trailer, so a file of F bytes gives F minus
    // kPayloadTrailerSize.
    const std::size_t archiveSize =
        c.sizeField.rfind("ArchiveSize=", 0) == 0
            ? static_cast<std::size_t>(std::stoull(c.sizeField.substr(12)))
            : static_cast<std::size_t>(fileSize - kPayloadTrailerSize);
    try {
      const test::Bytes payload = ReadPayload(c.payload, archiveSize);
      // ASSERT ends the whole test at the first case that should have failed but loaded.
      ASSERT_EQ(c.kind, "payload") << c.id << " loaded, but should fail with " << c.expected;
      // The loaded bytes end in the trailer, which is cut off before comparing them with the
      // expected archive file.
      EXPECT_EQ(test::Bytes(payload.begin(), payload.end() - kPayloadTrailerSize),
                test::ReadFile(kSetDir / c.expected))
          << c.id;
    } catch (const PayloadError& error) {
      // A failing case must both be marked payload-error and carry the exact message, line breaks
      // included.
      EXPECT_EQ(c.kind, "payload-error") << c.id << ": " << error.what();
      EXPECT_EQ(error.what(), c.expected) << c.id;
    }
  }
}

}  // namespace
}  // namespace vd
