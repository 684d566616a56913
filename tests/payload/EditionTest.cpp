/*
 * Checks ParseEdition against a table of edition-file texts. Well-formed texts yield the town and
 * edition, including texts with comments, other keys, CRLF endings, spaces or tabs around keys and
 * values, a missing final newline, or a repeated key. Texts that are empty, lack a key, have a
 * blank value, contain a control character, are not valid UTF-8, have an overlong value or exceed
 * the file size limit yield nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "payload/Edition.h"

namespace vd {
namespace {

TEST(Edition, IsReadFromTheBuildsFormAndRefusedWhenItCouldNotBeShownCleanly) {
  struct Case {
    std::string text;
    std::optional<Edition> edition;
  };
  const Edition novograd{"Новоград", "2027.1"};
  const Case cases[] = {
      {"town = Новоград\nedition = 2027.1\n", novograd},
      // The build's own file: comments, other keys, blanks, Windows line ends, no final newline.
      {"# who ships it\r\nmaintainer = someone\r\n\r\n  town\t=  Новоград \r\nedition=2027.1",
       novograd},
      {"edition = 2027.1\ntown = Старый\ntown = Новоград\n", novograd},  // the last one counts
      {"", std::nullopt},
      {"town = Новоград\n", std::nullopt},
      {"town = \nedition = 2027.1\n", std::nullopt},
      {"town = Ново\x01град\nedition = 2027.1\n", std::nullopt},
      {"town = \xCD\xEE\xE2\xEE\xE3\xF0\xE0\xE4\nedition = 2027.1\n", std::nullopt},  // 1251
      {"town = " + std::string(kMaxEditionValueLength + 1, 'a') + "\nedition = 1\n", std::nullopt},
      {"town = A\nedition = 1\n#" + std::string(kMaxEditionFileSize, ' '), std::nullopt},
  };
  // Streaming c.text into the failure names the case that broke, since the table has no labels.
  for (const Case& c : cases) EXPECT_EQ(ParseEdition(c.text), c.edition) << c.text;
}

}  // namespace
}  // namespace vd
