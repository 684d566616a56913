/*
 * Builds and checks the archive that carries one edition: the three database files, a help page,
 * and a text naming the town and the edition. PackEdition turns the files into archive items
 * stamped with one time and packs them with the method ChooseMethod picks. CheckEditionArchive
 * unpacks the result with UnpackDatabase and compares each image with what went in.
 * CarriedHelpPage takes the help page from the archive an existing program already carries, so a
 * new edition can reuse it.
 */
#include "embed/EditionArchive.h"

#include <algorithm>
#include <stdexcept>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveWriter.h"
#include "archive/MethodChoice.h"
#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "payload/ArchiveSizeMark.h"
#include "payload/Database.h"
#include "payload/LoadDatabase.h"
#include "payload/Payload.h"
#include "platform/PathText.h"

namespace vd::dialumdb {
namespace {

ArchiveItem Entry(std::string_view name, std::span<const std::uint8_t> bytes, FatStamp stamp) {
  ArchiveItem item;
  item.name = std::string(name);
  item.stamp = stamp;
  item.attributes = kAttributeArchive;
  // The content is produced only when called, copying from the span, so the bytes must stay alive
  // until the archive is built; PackEdition keeps the text and the files alive through
  // BuildArchive.
  item.content = [bytes] { return std::vector<std::uint8_t>(bytes.begin(), bytes.end()); };
  return item;
}

void Compare(std::string_view name, std::span<const std::uint8_t> unpacked,
             std::span<const std::uint8_t> packed) {
  // The four-iterator std::equal also fails when the lengths differ.
  if (!std::equal(unpacked.begin(), unpacked.end(), packed.begin(), packed.end())) {
    throw std::runtime_error(std::string(name) + " comes out of the archive other than it went in");
  }
}

}  // namespace

std::string EditionText(const Edition& edition) {
  const std::string text = "town = " + edition.town + "\nedition = " + edition.number + "\n";
  // The text is parsed back and must give the same edition; the exception message states the rules
  // a value has to meet.
  if (ParseEdition(text) != edition) {
    throw std::invalid_argument(
        "the town and the edition must each be a line of UTF-8 text of 1 to " +
        std::to_string(kMaxEditionValueLength) +
        " bytes, without control characters or blanks at either end");
  }
  return text;
}

std::vector<std::uint8_t> CarriedHelpPage(const std::filesystem::path& program) {
  const std::optional<std::size_t> archiveSize = FindArchiveSizeMark(ReadWholeFile(program));
  if (!archiveSize) {
    throw std::runtime_error(PathToUtf8(program) +
                             " was not built to carry a directory, so it has no help page to "
                             "reuse");
  }
  const std::vector<std::uint8_t> payload = ReadPayload(program, *archiveSize);
  // Only the first archiveSize bytes of the payload are the archive; the trailer follows them.
  const DatabaseImages images = UnpackDatabase(std::span(payload).first(*archiveSize));
  const std::span<const std::uint8_t> help = images.HelpImage.bytes();
  return {help.begin(), help.end()};
}

std::vector<std::uint8_t> PackEdition(const EditionFiles& files, std::int64_t modified) {
  const std::string text = EditionText(files.edition);
  const auto textBytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const FatStamp stamp = SecondsToFat(modified);
  const std::vector<ArchiveItem> items = {
      Entry(kIndicesFileName, files.indices, stamp), Entry(kFlatFileName, files.flat, stamp),
      Entry(kOrgFileName, files.org, stamp), Entry(kHelpFileName, files.help, stamp),
      Entry(kEditionFileName, textBytes, stamp)};
  const std::uint8_t method = ChooseMethod(items, false, ChoiceEffort::Normal);
  return BuildArchive(items, {method, false});
}

void CheckEditionArchive(std::span<const std::uint8_t> archive, const EditionFiles& files) {
  const DatabaseImages images = UnpackDatabase(archive);
  Compare(kIndicesFileName, images.IndicesImage.bytes(), files.indices);
  Compare(kFlatFileName, images.FlatImage.bytes(), files.flat);
  Compare(kOrgFileName, images.OrgImage.bytes(), files.org);
  Compare(kHelpFileName, images.HelpImage.bytes(), files.help);
  if (images.edition != files.edition) {
    throw std::runtime_error(std::string(kEditionFileName) + " does not name " +
                             files.edition.town + ", edition " + files.edition.number);
  }
}

}  // namespace vd::dialumdb
