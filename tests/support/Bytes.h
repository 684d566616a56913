// Byte strings for test fixtures: built field by field, in the byte order the field is stored in.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace vd::test {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
// The parts one after another.
Bytes Concat(std::initializer_list<std::span<const std::uint8_t>> parts);
void AppendLe16(Bytes& out, std::uint16_t v);
void AppendLe32(Bytes& out, std::uint32_t v);
void AppendBe16(Bytes& out, std::uint16_t v);
void AppendBe32(Bytes& out, std::uint32_t v);

}  // namespace vd::test
