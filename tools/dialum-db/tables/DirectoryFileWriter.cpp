#include "tables/DirectoryFileWriter.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "directory/DirectoryTables.h"

namespace vd::dialumdb {
namespace {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Little-endian with the low 16 bits kept: 0x1234 is written as 0x34, 0x12. Larger values lose
  // their high bits, so ranges must be checked before encoding.
  void U16(std::size_t value) {
    out_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out_.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  }
  void Byte(std::size_t value) { out_.push_back(static_cast<std::uint8_t>(value)); }
  // Texts have no length prefix and end with a single 0 byte.
  void Text(std::string_view text) {
    out_.insert(out_.end(), text.begin(), text.end());
    out_.push_back(0);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Row numbers in ascending phone order, rows of one number in their original order.
template <typename Row>
std::vector<std::size_t> PhoneOrder(const std::vector<Row>& rows) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // stable_sort keeps rows with the same phone in source order, so the same tables always encode
  // to the same bytes.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rows[a].phone < rows[b].phone; });
  return order;
}

// Byte k counts the entries of number k, up to the highest number in use.
template <typename Row>
void WriteRunTable(ByteWriter& out, const std::vector<Row>& rows,
                   const std::vector<std::size_t>& order) {
  std::size_t i = 0;
  // One byte per number from 0 up to the highest phone, gaps included. Phones {0, 2, 2} give the
  // bytes 1, 0, 2. No rows give no bytes. A count above 255 would lose its high bits.
  for (std::uint32_t number = 0; i < order.size(); ++number) {
    std::size_t count = 0;
    while (i < order.size() && rows[order[i]].phone == number) {
      ++count;
      ++i;
    }
    out.Byte(count);
  }
}

void EncodeIndices(const DirectorySource& source, std::vector<std::uint8_t>& bytes) {
  ByteWriter out(bytes);
  out.U16(source.streets.size());
  for (const StreetRow& street : source.streets) out.Text(street.name);
  for (const StreetRow& street : source.streets) {
    out.U16(street.id);
    out.U16(street.localityId);
  }
  out.U16(source.localities.size());
  for (const LocalityRow& locality : source.localities) out.U16(locality.id);
  for (const LocalityRow& locality : source.localities) out.Text(locality.name);
}

void EncodeFlat(const DirectorySource& source, const std::vector<std::size_t>& order,
                std::vector<std::uint8_t>& bytes) {
  ByteWriter out(bytes);
  // The count, the run table and both blocks below all follow order, so entry i in every block is
  // the same row.
  out.U16(order.size());
  WriteRunTable(out, source.residents, order);
  for (const std::size_t r : order) {
    const ResidentRow& resident = source.residents[r];
    // Surname and initials are joined with kInitialsSeparator, which the reader splits again with
    // SplitNameText.
    out.Text(resident.surname + kInitialsSeparator + resident.initials);
  }
  for (const std::size_t r : order) {
    const ResidentRow& resident = source.residents[r];
    out.U16(resident.streetId);
    out.U16(resident.house);
    out.U16(resident.flat);
  }
}

void EncodeOrg(const DirectorySource& source, const std::vector<std::size_t>& order,
               std::vector<std::uint8_t>& bytes) {
  ByteWriter out(bytes);
  out.U16(order.size());
  WriteRunTable(out, source.organisationLines, order);
  for (const std::size_t r : order) {
    out.U16(source.organisationLines[r].organisationId);
    out.U16(source.organisationLines[r].departmentId);
  }
  // Lines without a department refer to a department with an empty name, which every view shows
  // as nothing; an id that no record defines is a dangling reference and shows as "???".
  std::vector<DepartmentRow> departments = source.departments;
  // The free id is taken from the source departments before anything is appended. It is nullopt
  // when every id below capacity is taken.
  const std::optional<std::uint16_t> none = NoDepartmentId(source.departments);
  // The empty record is added only when some line actually uses the free id. Otherwise the
  // departments are written exactly as given.
  const bool linesWithout =
      none &&
      std::any_of(source.organisationLines.begin(), source.organisationLines.end(),
                  [&](const OrganisationLineRow& line) { return line.departmentId == none; });
  // Appended last with an empty name, which is the shape DropNoDepartmentRecord removes on
  // reading.
  if (linesWithout) departments.push_back({*none, std::string(), 0});
  out.U16(departments.size());
  for (const DepartmentRow& department : departments) out.U16(department.id);
  for (const DepartmentRow& department : departments) out.Text(department.name);
  // Organisations stay in row order; only residents and lines are sorted by phone.
  out.U16(source.organisations.size());
  for (const OrganisationRow& organisation : source.organisations) out.Text(organisation.name);
  for (const OrganisationRow& organisation : source.organisations) out.U16(organisation.id);
  for (const OrganisationRow& organisation : source.organisations) {
    out.U16(organisation.streetId);
    out.U16(organisation.house);
    out.U16(organisation.office);
  }
}

}  // namespace

// The phone orders are computed first, because both the run tables and the blocks follow them, and
// they are returned so callers can map file entries back to rows.
EncodedDirectory EncodeDirectory(const DirectorySource& source) {
  EncodedDirectory encoded;
  encoded.residentOrder = PhoneOrder(source.residents);
  encoded.lineOrder = PhoneOrder(source.organisationLines);
  EncodeIndices(source, encoded.indices);
  EncodeFlat(source, encoded.residentOrder, encoded.flat);
  EncodeOrg(source, encoded.lineOrder, encoded.org);
  return encoded;
}

}  // namespace vd::dialumdb
