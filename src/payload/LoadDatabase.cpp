/*
 * Drives the start-up load. The payload is read from the executable and written as a temporary
 * archive inside a private directory. The archive reader then checks its declared sizes and
 * extracts it into a folder beside it. Each of the four database files is read whole into an image
 * and deleted. The tables are loaded from the images, and dialing codes are built last. A
 * FileSystem in LoadOptions replaces the local one at every step.
 */
#include "payload/LoadDatabase.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "archive/ArchiveReader.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "payload/DatabaseLimits.h"
#include "payload/LoadErrors.h"
#include "payload/Payload.h"
#include "payload/PrivateTempDirectory.h"

namespace vd {
namespace {

// Inside the private directory the names need not be unique; the files are extracted into a
// folder of their own so that no entry can land on the archive being read.
constexpr std::string_view kTempPrefix = "vdm";
constexpr std::string_view kArchiveName = "vdm.tmp";
constexpr std::string_view kExtractFolder = "files";

FileSystem& FilesOf(const LoadOptions& options) {
  return options.files != nullptr ? *options.files : LocalFileSystem();
}

void WriteArchive(const std::filesystem::path& path, std::span<const std::uint8_t> archive,
                  FileSystem& files) {
  std::unique_ptr<InPlaceOutputFile> out = files.createForWriting(path);
  if (!out) throw UnpackError("cannot create the temporary archive");
  const bool written = out->write(archive.data(), archive.size());
  // close runs even when write failed, so the handle is released before the throw. A failed close
  // fails the step just as a failed write does.
  if (!out->close() || !written) throw UnpackError("cannot write the temporary archive");
}

// Before anything is written: an entry larger than its file can be, or more in all than a
// directory's files can be, is not a directory but something meant to fill the disk.
void CheckDeclaredSizes(std::span<const ArchiveEntry> entries) {
  std::uint64_t total = 0;
  for (const ArchiveEntry& entry : entries) {
    // Directory entries are skipped, so they add nothing to the total and are checked against no
    // bound.
    if (entry.isDirectory()) continue;
    total += entry.size;
    // A name other than the five known files has no bound of its own, but its size still counts
    // toward the total checked below.
    const auto bound = MaxDatabaseFileSize(entry.name);
    if (bound && entry.size > *bound) {
      throw UnpackError(entry.name + " declares " + std::to_string(entry.size) +
                        " bytes, more than its largest possible " + std::to_string(*bound));
    }
  }
  if (total > kMaxDatabaseContents) {
    throw UnpackError("the entries declare " + std::to_string(total) +
                      " bytes, more than a directory's files can hold (" +
                      std::to_string(kMaxDatabaseContents) + ")");
  }
}

void Extract(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
             FileSystem& files) {
  ReaderOptions readerOptions;
  readerOptions.files = &files;
  // Progress and problem texts are dropped; this step reports only through its exceptions and the
  // returned result.
  readerOptions.output.progress = [](std::string_view) {};
  readerOptions.output.problem = [](std::string_view) {};
  readerOptions.deleteArchiveOnFatal = true;
  // The output limit equals the same total that CheckDeclaredSizes applies to the declared sizes.
  readerOptions.outputLimit = kMaxDatabaseContents;
  ArchiveReader reader(std::move(readerOptions));
  reader.OpenArchive(archivePath);
  reader.AddSelection("*");
  reader.ReadDirectory();
  // The check comes after ReadDirectory has listed the entries but before ExtractSelected writes
  // anything.
  CheckDeclaredSizes(reader.entries());
  const ExtractionResult result = reader.ExtractSelected(destination, true, true);
  reader.CloseArchive();
  // Loading whatever a damaged entry decoded to would show wrong numbers as if they were right.
  if (result.crcFailures != 0) throw UnpackError("an archive entry failed its check");
}

}  // namespace

FileImage ReadFileImage(const std::filesystem::path& directory, std::string_view name,
                        FileSystem& files) {
  const std::filesystem::path path = directory / std::filesystem::path(name);
  const std::string what(name);
  std::error_code error;
  std::unique_ptr<InputFile> in = files.openInput(path, error);
  if (!in) throw UnpackError("cannot open " + what + ": " + error.message());
  const std::uint64_t size = in->size();
  // An empty file is refused here, before any table loader sees it.
  if (size == 0) throw UnpackError(what + " is empty");

  std::vector<std::uint8_t> bytes;
  try {
    // The size is a 64-bit value. A size too large for the heap ends in bad_alloc or length_error,
    // and both are turned into the same UnpackError.
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw UnpackError("no memory for " + what);
  } catch (const std::length_error&) {
    throw UnpackError("no memory for " + what);
  }
  // A short read counts as a failure, just as an error does.
  if (in->readAt(0, bytes.data(), bytes.size()) != bytes.size()) {
    throw UnpackError("cannot read " + what);
  }
  // The input is released first, so the file is no longer open when it is removed.
  in.reset();
  files.remove(path);
  return FileImage(std::move(bytes));
}

DatabaseImages UnpackDatabase(std::span<const std::uint8_t> archive, const LoadOptions& options) {
  FileSystem& files = FilesOf(options);
  // The private directory lives until this function returns or throws, so every path below sits
  // inside it.
  const PrivateTempDirectory temp(
      options.tempParent.empty() ? PrivateTempDirectory::SystemTempParent() : options.tempParent,
      kTempPrefix);
  const std::filesystem::path archivePath = temp.path() / kArchiveName;
  const std::filesystem::path destination = temp.path() / kExtractFolder;
  if (!files.createDirectory(destination)) throw UnpackError("cannot make the unpacking folder");

  WriteArchive(archivePath, archive, files);
  Extract(archivePath, destination, files);
  // The archive is removed once its files are extracted; each extracted file is removed right
  // after ReadFileImage has read it.
  files.remove(archivePath);

  DatabaseImages images;
  // All four files are required: a missing or empty one throws and stops the load before any table
  // is touched.
  images.OrgImage = ReadFileImage(destination, kOrgFileName, files);
  images.FlatImage = ReadFileImage(destination, kFlatFileName, files);
  images.IndicesImage = ReadFileImage(destination, kIndicesFileName, files);
  images.HelpImage = ReadFileImage(destination, kHelpFileName, files);
  return images;
}

std::unique_ptr<Database> LoadDatabaseFromArchive(std::span<const std::uint8_t> archive,
                                                  const LoadOptions& options) {
  // The Database is built on the heap and never moved afterwards, because the tables will hold
  // views into its images.
  auto database = std::make_unique<Database>(UnpackDatabase(archive, options));
  try {
    // The loaders run in this order: indices, then org, then flat. A loader's DirectoryFileError
    // becomes an UnpackError whose detail is the loader's message.
    LoadIndicesFile(database->tables, database->IndicesImage);
    LoadOrgFile(database->tables, database->OrgImage);
    LoadFlatFile(database->tables, database->FlatImage);
  } catch (const DirectoryFileError& error) {
    throw UnpackError(error.what());
  }
  // Dialing codes are built only after all three files have loaded without error.
  BuildDialingCodes(database->tables);
  return database;
}

std::unique_ptr<Database> LoadDatabase(const std::filesystem::path& executable,
                                       std::size_t archiveSize, const LoadOptions& options) {
  const std::vector<std::uint8_t> payload = ReadPayload(executable, archiveSize, FilesOf(options));
  // ReadPayload returns the archive followed by its trailer, already unscrambled and checked;
  // first(archiveSize) drops the trailer.
  return LoadDatabaseFromArchive(std::span(payload).first(archiveSize), options);
}

}  // namespace vd
