/*
 * Builds one block of Windows-1251 texts from the code table while compiling: for each row, its
 * region, settlement and dial mask, each ended by a NUL, and then one end mark after the last row.
 * DialingCodeBlock hands out the raw block, and BuildDialingCodes walks it once, taking the three
 * texts of each row into the directory tables. BlockSize and the block's filler must agree byte
 * for byte, because the array's size is fixed from BlockSize.
 */
#include "directory/DialingCodes.h"

#include <array>
#include <cstddef>

#include "directory/Cp1251Literal.h"

namespace vd {

namespace {

// Rows 1 to 6 were typed with the Cyrillic letter as placeholder and the rest with the Latin x;
// both travel unchanged, since what users see in the mask column is what is stored.
enum class Placeholder { Cyrillic, Latin };

// Its region and settlement are UTF-8 here and become Windows-1251 only inside the block.
struct CodeRow {
  std::string_view region;      // UTF-8, converted while compiling
  std::string_view settlement;  // UTF-8
  std::string_view code;        // the code digits after the trunk prefix 0
  Placeholder placeholder = Placeholder::Latin;
};

constexpr std::string_view Brest = "БРЕСТСКАЯ";
constexpr std::string_view Vitebsk = "ВИТЕБСКАЯ";
constexpr std::string_view Gomel = "ГОМЕЛЬСКАЯ";
constexpr std::string_view Grodno = "ГРОДНЕНСКАЯ";
constexpr std::string_view Minsk = "МИНСКАЯ";
constexpr std::string_view Mogilev = "МОГИЛЕВСКАЯ";

// Shorthand that keeps each row marked for the Cyrillic placeholder on one line.
constexpr Placeholder Cyr = Placeholder::Cyrillic;

// Table order is list order: the town-code search never sorts. Within a region the regional
// centre comes first; СТОЛИН was added last and stays after every other region.
constexpr CodeRow CodeRows[] = {
    {Brest, "БРЕСТ", "162", Cyr},
    {Brest, "БАРАНОВИЧИ", "163", Cyr},
    {Brest, "БЕРЕЗА", "1643", Cyr},
    {Brest, "ГАНЦЕВИЧИ", "1646", Cyr},
    {Brest, "ДРОГИЧИН", "1644", Cyr},
    {Brest, "ЖАБИНКА", "1641", Cyr},
    {Brest, "ИВАНОВО", "1652"},
    {Brest, "ИВАЦЕВИЧИ", "1645"},
    {Brest, "КАМЕНЕЦ", "1631"},
    {Brest, "КОБРИН", "1642"},
    {Brest, "ЛУНИНЕЦ", "1647"},
    {Brest, "ЛЯХОВИЧИ", "1633"},
    {Brest, "МАЛОРИТА", "1651"},
    {Brest, "ПИНСК", "165"},
    {Brest, "ПРУЖАНЫ", "1632"},
    {Vitebsk, "ВИТЕБСК", "212"},
    {Vitebsk, "БЕШЕНКОВИЧИ", "2131"},
    {Vitebsk, "БРАСЛАВ", "2153"},
    {Vitebsk, "ВЕРХНЕДВИНСК", "2151"},
    {Vitebsk, "ГЛУБОКОЕ", "2156"},
    {Vitebsk, "ГОРОДОК", "2139"},
    {Vitebsk, "ДОКШИЦЫ", "2157"},
    {Vitebsk, "ДУБРОВА", "2137"},
    {Vitebsk, "ЛЕПЕЛЬ", "2132"},
    {Vitebsk, "ЛИОЗНО", "2138"},
    {Vitebsk, "МИОРЫ", "2152"},
    {Vitebsk, "НОВОПОЛОЦК", "214"},
    {Vitebsk, "ОРША", "216"},
    {Vitebsk, "ПОЛОЦК", "214"},
    {Vitebsk, "ПОСТАВЫ", "2155"},
    {Vitebsk, "РОССОНЫ", "2159"},
    {Vitebsk, "СЕННО", "2135"},
    {Vitebsk, "ТОЛОЧИН", "2136"},
    {Vitebsk, "УШАЧИ", "2158"},
    {Vitebsk, "ЧАШНИКИ", "2133"},
    {Vitebsk, "ШАРКОВЩИНА", "2154"},
    {Vitebsk, "ШУМИЛИНО", "2130"},
    {Gomel, "ГОМЕЛЬ", "232"},
    {Gomel, "ГОМЕЛЬ", "2322"},
    {Gomel, "БУДА-КОШЕЛЕВО", "2336"},
    {Gomel, "БРАГИН", "2344"},
    {Gomel, "ВЕТКА", "2330"},
    {Gomel, "ДОБРУШ", "2333"},
    {Gomel, "ЕЛЬСК", "2354"},
    {Gomel, "ЖИТКОВИЧИ", "2353"},
    {Gomel, "ЖЛОБИН", "2334"},
    {Gomel, "КАЛИНКОВИЧИ", "2345"},
    {Gomel, "КОРМА", "2337"},
    {Gomel, "ЛЕЛЬЧИЦЫ", "2356"},
    {Gomel, "ЛОЕВ", "2347"},
    {Gomel, "МОЗЫРЬ", "236"},
    {Gomel, "НАРОВЛЯ", "2355"},
    {Gomel, "ОКТЯБРЬСКИЙ", "2357"},
    {Gomel, "ПЕТРИКОВ", "2350"},
    {Gomel, "РЕЧИЦА", "2340"},
    {Gomel, "РОГАЧЕВ", "2339"},
    {Gomel, "СВЕТЛОГОРСК", "2342"},
    {Gomel, "ХОЙНИКИ", "2346"},
    {Gomel, "ЧЕЧЕРСК", "2332"},
    {Grodno, "ГРОДНО", "1522"},
    {Grodno, "ГРОДНО", "152"},
    {Grodno, "БЕРЕСТОВИЦА", "1511"},
    {Grodno, "ВОЛКОВЫСК", "1512"},
    {Grodno, "ВОРОНОВО", "1594"},
    {Grodno, "ДЯТЛОВО", "1563"},
    {Grodno, "ЗЕЛЬВА", "1564"},
    {Grodno, "ИВЬЕ", "1595"},
    {Grodno, "КОРЕЛИЧИ", "1596"},
    {Grodno, "ЛИДА", "154"},
    {Grodno, "МОСТЫ", "1515"},
    {Grodno, "НОВОГРУДОК", "1597"},
    {Grodno, "ОСТРОВЕЦ", "1591"},
    {Grodno, "ОШМЯНЫ", "1593"},
    {Grodno, "СВИСЛОЧЬ", "1513"},
    {Grodno, "СЛОНИМ", "1562"},
    {Grodno, "СМОРГОНЬ", "1592"},
    {Grodno, "ЩУЧИН", "1514"},
    {Minsk, "МИНСК", "17"},
    {Minsk, "БЕРЕЗИНО", "1715"},
    {Minsk, "БОРИСОВ", "177"},
    {Minsk, "ВИЛЕЙКА", "1771"},
    {Minsk, "ВОЛОЖИН", "1772"},
    {Minsk, "ДЗЕРЖИНСК", "1716"},
    {Minsk, "ЖОДИНО", "1775"},
    {Minsk, "КЛЕЦК", "1793"},
    {Minsk, "КОПЫЛЬ", "1719"},
    {Minsk, "КРУПКИ", "1796"},
    {Minsk, "ЛОГОЙСК", "1774"},
    {Minsk, "ЛЮБАНЬ", "1794"},
    {Minsk, "МАРЬИНА ГОРКА", "1713"},
    {Minsk, "МОЛОДЕЧНО", "176"},
    {Minsk, "МЯДЕЛЬ", "1797"},
    {Minsk, "НАРОЧЬ", "1797"},
    {Minsk, "НЕСВИЖ", "1770"},
    {Minsk, "ПЛЕЩЕНИЦЫ", "1774"},
    {Minsk, "ПУХОВИЧИ", "1713"},
    // The directory's own town; its code is used by no other row.
    {Minsk, "ВАРНЕЛ", "1778"},
    {Minsk, "СМОЛЕВИЧИ", "1776"},
    {Minsk, "СОЛИГОРСК", "174"},
    {Minsk, "СТАРЫЕ ДОРОГИ", "1792"},
    {Minsk, "СТОЛБЦЫ", "1717"},
    {Minsk, "УЗДА", "1718"},
    {Minsk, "ЧЕРВЕНЬ", "1714"},
    {Mogilev, "МОГИЛЕВ", "222"},
    {Mogilev, "БЕЛЫНИЧИ", "2232"},
    {Mogilev, "БОБРУЙСК", "2251"},
    {Mogilev, "БОБРУЙСК", "225"},
    {Mogilev, "БЫХОВ", "2231"},
    {Mogilev, "ГЛУСК", "2230"},
    {Mogilev, "ГОРКИ", "2233"},
    {Mogilev, "ДРИБИН", "2248"},
    {Mogilev, "КИРОВСК", "2237"},
    {Mogilev, "КЛИМОВИЧИ", "2244"},
    {Mogilev, "КЛИЧЕВ", "2236"},
    {Mogilev, "КОСТЮКОВИЧИ", "2245"},
    {Mogilev, "КРАСНОПОЛЬЕ", "2238"},
    {Mogilev, "КРИЧЕВ", "2241"},
    {Mogilev, "КРУГЛОЕ", "2234"},
    {Mogilev, "МСТИСЛАВЛЬ", "2240"},
    {Mogilev, "ОСИПОВИЧИ", "2235"},
    {Mogilev, "СЛАВГОРОД", "2246"},
    {Mogilev, "ХОТИМСК", "2247"},
    {Mogilev, "ЧАУСЫ", "2242"},
    {Mogilev, "ЧЕРИКОВ", "2243"},
    {Mogilev, "ШКЛОВ", "2239"},
    {Brest, "СТОЛИН", "1655"},
};

// Code digits and placeholders always add up to nine.
constexpr std::size_t DialledDigits = 9;
// Every mask begins with the trunk prefix 0 in brackets, ahead of the code digits.
constexpr std::string_view MaskPrefix = "( 0 ) ";
constexpr char CyrillicPlaceholder = static_cast<char>(0xF5);  // х
constexpr char LatinPlaceholder = 'x';
constexpr char BlockEnd = static_cast<char>(0xFF);

// Every mask has the same length: the 6-byte prefix, the code, a space and the placeholders that
// fill it up to nine digits, so 6 + c + 1 + (9 − c) = 16; code "162" gives "( 0 ) 162 " and six
// placeholders. An empty code, or one of nine or more digits, throws, which stops the build.
constexpr std::size_t MaskLength(const CodeRow& row) {
  if (row.code.empty() || row.code.size() >= DialledDigits) throw "bad dialing code";
  return MaskPrefix.size() + row.code.size() + 1 + (DialledDigits - row.code.size());
}

// Counts exactly what the block filler writes: each of the three texts of every row plus its NUL,
// and one byte for the end mark.
constexpr std::size_t BlockSize() {
  std::size_t n = 1;  // end mark
  for (const CodeRow& row : CodeRows) {
    n += cp1251_literal::ConvertedLength(row.region) + 1;
    n += cp1251_literal::ConvertedLength(row.settlement) + 1;
    n += MaskLength(row) + 1;
  }
  return n;
}

// Rows are laid out in table order, each as its region, settlement and mask texts with their NULs,
// which is the order BuildDialingCodes reads them back in.
constexpr std::array<char, BlockSize()> Block = [] {
  std::array<char, BlockSize()> out{};
  std::size_t p = 0;
  for (const CodeRow& row : CodeRows) {
    // ConvertInto returns the number of bytes written; the + 1 steps over the NUL that follows
    // them.
    p += cp1251_literal::ConvertInto(row.region, out.data() + p) + 1;
    p += cp1251_literal::ConvertInto(row.settlement, out.data() + p) + 1;
    for (const char c : MaskPrefix) out[p++] = c;
    for (const char c : row.code) out[p++] = c;
    out[p++] = ' ';
    const char placeholder =
        row.placeholder == Placeholder::Cyrillic ? CyrillicPlaceholder : LatinPlaceholder;
    for (std::size_t i = row.code.size(); i < DialledDigits; ++i) out[p++] = placeholder;
    ++p;  // NUL, already zero
  }
  // After the last row, p is exactly the block's final index, where the end mark goes.
  out[p] = BlockEnd;
  return out;
}();

// The row count is pinned at compile time, and the table must fit the tables' fixed capacity so
// that BuildDialingCodes reads every row.
static_assert(std::size(CodeRows) == 126);
static_assert(std::size(CodeRows) <= kDialingCodeCapacity);

}  // namespace

// The whole block, end mark included, for callers that want the raw texts.
std::string_view DialingCodeBlock() noexcept {
  return {Block.data(), Block.size()};
}

// Restarts the count at zero, so calling it again rebuilds the same rows rather than appending to
// them.
void BuildDialingCodes(DirectoryTables& tables) noexcept {
  tables.codeCount = 0;
  const char* p = Block.data();
  // Reads the NUL-ended text at p and moves p past its NUL, so three calls take one row.
  const auto nextText = [&p] {
    const std::string_view text{p};
    p += text.size() + 1;
    return text;
  };
  // The end mark is looked for only where a row would begin: 0xFF inside a text is the letter я.
  while (*p != BlockEnd && tables.codeCount < kDialingCodeCapacity) {
    // Rows fill the tables from index 0 in block order, which is the table's order.
    DialingCode& row = tables.DialingCodes[tables.codeCount];
    row.region = nextText();
    row.settlement = nextText();
    row.mask = nextText();
    ++tables.codeCount;
  }
}

}  // namespace vd
