// Houses as people write them, to and from the HouseWord of the database files:
//   ""          no house (the word 0)
//   "12"        house 12; also "Д. 12"
//   "12А"       house 12 with the letter А; also "12 а", "12-А"
//   "ОБЩ. 3"    hostel 3
//   "МОД. 2"    modular house 2
//   "ДОРЖН."    road workers' house, which shows no number ("ДОРЖН. 4" keeps a stored number)
//   "#0C35"     any house word in hex, for words the forms above cannot write
// Texts are upper-case Windows-1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

struct HouseParse {
  std::optional<std::uint16_t> word;
  std::string problem;  // English, when word is empty
};

HouseParse ParseHouse(std::string_view cp1251);

// The text ParseHouse reads back as the same word.
std::string HouseToText(std::uint16_t word);

}  // namespace vd::dialumdb
