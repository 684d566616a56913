// Spellings of one locality, street or organisation that a clerk typed two ways ("ул.Ленина",
// "Ленина ул.", "ул. Зеленая" beside "ул. Зелёная", "г. Красносельск" beside "Красносельск").
// Each spelling becomes a record of its own and splits the entries between them, so a spelling
// that folds to one seen before is warned about, naming both and where each was first met.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "tables/Diagnostics.h"

namespace vd::dialumdb {

enum class NameKind { Locality, Street, Organisation };

// The folded form: Ё as Е, blanks, punctuation and case left out, the usual abbreviations of
// place kinds (г., д., ул., пр-т, пер. ...) made one word; the words of a street in any order, a
// street with no kind being an улица. Texts are upper-case Windows-1251.
std::string FoldedName(NameKind kind, std::string_view cp1251);

struct CellPlace {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;
};

class NearDuplicates {
 public:
  explicit NearDuplicates(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

  // `scope`: what the name belongs to (a street's locality), already folded.
  void See(NameKind kind, const std::string& scope, const std::string& cp1251,
           const CellPlace& where);

 private:
  struct First {
    std::string spelling;
    CellPlace where;
  };
  Diagnostics& diagnostics_;
  std::map<std::string, First> firstByFold_;
  std::map<std::string, bool> seenSpellings_;
};

}  // namespace vd::dialumdb
