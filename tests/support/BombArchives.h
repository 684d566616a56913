// Archives that declare far more than they hold, in the three shapes a hostile archive takes: one
// huge entry, many entries sharing one data stream, and a solid group whose members' slices
// overlap. The data are a few bytes of nothing; only what is declared matters, and it must be
// refused before a byte is written.
#pragma once

#include <string>
#include <vector>

#include "support/ArchiveTestSupport.h"

namespace vd::test {

struct BombArchive {
  std::string shape;
  Bytes bytes;
  std::uint64_t declared;
};

inline std::vector<BombArchive> BombArchives() {
  constexpr std::uint32_t kHuge = 0xFFFFFFFF;
  std::vector<BombArchive> bombs;
  {
    ArchiveBytes a(0, 3);
    RawEntry e;
    e.size = kHuge;
    e.packedSize = 64;
    e.offset = a.here();
    e.name = "one\\huge.bin";
    a.addData(Bytes(64, 0x5A));
    a.addEntry(e);
    bombs.push_back({"single huge entry", a.build(), kHuge});
  }
  {
    ArchiveBytes a(0, 3);
    const std::uint32_t start = a.here();
    a.addData(Bytes(64, 0x5A));
    for (int i = 0; i < 1000; ++i) {
      RawEntry e;
      e.size = kHuge;
      e.packedSize = 64;
      e.offset = start;
      e.name = "shared" + std::to_string(i);
      a.addEntry(e);
    }
    bombs.push_back({"shared data stream", a.build(), std::uint64_t{kHuge} * 1000});
  }
  {
    ArchiveBytes a(0, 3);
    const std::uint32_t start = a.here();
    a.addData(Bytes(64, 0x5A));
    constexpr std::uint32_t kSlice = 0x10000000;
    for (int i = 0; i < 640; ++i) {
      RawEntry e;
      e.size = kSlice;
      e.packedSize = 64;
      e.offset = i == 0 ? start : 0;
      e.flags = i == 0 ? 0 : 1;
      e.name = "slice" + std::to_string(i);
      a.addEntry(e);
    }
    bombs.push_back({"overlapping solid slices", a.build(), std::uint64_t{kSlice} * 640});
  }
  return bombs;
}

}  // namespace vd::test
