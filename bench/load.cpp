// Start-up load of the default database, whole and step by step: reading the payload, undoing the
// scrambling with its checksum, writing the temporary archive, extracting it, reading the files
// back and building the tables. Each runs twice: on the database stored (argument 0) and on the
// archive this build embeds, packed with the build's method (argument 1).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileLoaders.h"
#include "payload/LoadDatabase.h"
#include "payload/Payload.h"
#include "payload/PrivateTempDirectory.h"
#include "support/Locations.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Times the start-up load of the default database, both as a whole and stage by stage. Each
// Fixture is built once per argument and kept in a function static. It holds the archive bytes and
// their scrambled form, written behind 64 KiB of filler in a program file. It also holds a plain
// copy of the archive on disk and an extraction folder, all inside one private temporary
// directory. Each step benchmark picks its fixture from the argument and repeats only its own
// stage. kBuildData is the build tree's data folder, which holds the database files and the packed
// archive.
const fs::path kBuildData = fs::path(test::Location("BINARY_DIR")) / "data";

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Throws rather than returning empty bytes, so a fixture is never built from a file that is not
  // there.
  if (!in) throw std::runtime_error("missing " + path.string() + ": build the default database");
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes StoredDatabaseArchive() {
  std::vector<ArchiveItem> items;
  // Each of the four database files becomes one archive item. Each item's lambda holds its own
  // copy of the bytes and returns it when the writer asks. Argument 0 selects the fixture built
  // from this archive.
  for (const char* name : {"org.vdb", "flat.vdb", "indices.vdb", "help.chm"}) {
    const Bytes bytes = ReadAll(kBuildData / "database" / name);
    items.push_back(
        ArchiveItem{name, false, FatStamp{21199, 21135}, 0x20, [bytes] { return bytes; }, {}});
  }
  return BuildArchive(items, WriteOptions{});
}

// One program file carrying an archive of the default database, and the files its steps use.
struct Fixture {
  explicit Fixture(Bytes packed) : archive(std::move(packed)) {
    // Scrambling is done once here, so step 2 times only the reverse.
    scrambled = ScramblePayload(archive);
    programPath = dir.path() / "program";
    std::ofstream out(programPath, std::ios::binary | std::ios::trunc);
    const std::string programText(64 * 1024, '\x90');  // stands for the program in front
    // Step 1 reads the payload as the file's last scrambled.size() bytes, so the scrambled payload
    // must come after the filler.
    out.write(programText.data(), static_cast<std::streamsize>(programText.size()));
    out.write(reinterpret_cast<const char*>(scrambled.data()),
              static_cast<std::streamsize>(scrambled.size()));
    out.close();
    archivePath = dir.path() / "vdm.tmp";
    // Extract opens this plain copy, so step 4 does not depend on steps 1 to 3 having run.
    WriteAll(archivePath, archive);
    extracted = dir.path() / "files";
    fs::create_directory(extracted);
  }

  // Opens the archive, selects every entry with "*", reads the directory and extracts into the
  // shared folder. The progress and problem callbacks do nothing, so no console output falls
  // inside the timed work.
  void Extract() const {
    ReaderOptions options;
    options.output.progress = [](std::string_view) {};
    options.output.problem = [](std::string_view) {};
    ArchiveReader reader(std::move(options));
    reader.OpenArchive(archivePath);
    reader.AddSelection("*");
    reader.ReadDirectory();
    reader.ExtractSelected(extracted, true, true);
    reader.CloseArchive();
  }

  // Declared before the other members, so it is built before the constructor body uses dir.path().
  PrivateTempDirectory dir{PrivateTempDirectory::SystemTempParent(), "vdbench"};
  Bytes archive;
  Bytes scrambled;
  fs::path programPath;
  fs::path archivePath;
  fs::path extracted;
};

// 0: stored; 1: as this build packs it.
Fixture& Shared(const benchmark::State& state) {
  // Each fixture is built on first use and then reused by every later benchmark with the same
  // argument. The built fixture reads the archive this build produced.
  static Fixture stored(StoredDatabaseArchive());
  static Fixture built(ReadAll(kBuildData / "default-database.cxf"));
  return state.range(0) == 0 ? stored : built;
}

void BM_LoadWhole(benchmark::State& state) {
  Fixture& f = Shared(state);
  for (auto _ : state) {
    // Each iteration performs the full load from the program file. flatCount is read so that the
    // result counts as used.
    auto database = LoadDatabase(f.programPath, f.archive.size());
    benchmark::DoNotOptimize(database->tables.flatCount);
  }
  state.counters["archive_bytes"] = static_cast<double>(f.archive.size());
}
BENCHMARK(BM_LoadWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStep1_ReadPayloadFile(benchmark::State& state) {
  Fixture& f = Shared(state);
  Bytes buffer(f.scrambled.size());
  for (auto _ : state) {
    std::error_code error;
    auto in = LocalFileSystem().openInput(f.programPath, error);
    const std::uint64_t size = in->size();
    // The read offset is the file size minus the payload size. For example, 64 KiB of filler plus
    // a 1 MB payload starts the read at 65536.
    in->readAt(size - buffer.size(), buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_LoadStep1_ReadPayloadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStep2_UnscrambleAndCheck(benchmark::State& state) {
  Fixture& f = Shared(state);
  Bytes buffer(f.scrambled.size());
  for (auto _ : state) {
    // Each iteration starts again from the scrambled bytes, since the buffer itself is handed to
    // UnscramblePayload; the copy is timed along with it.
    std::memcpy(buffer.data(), f.scrambled.data(), buffer.size());
    UnscramblePayload(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_LoadStep2_UnscrambleAndCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStep3_WriteArchive(benchmark::State& state) {
  Fixture& f = Shared(state);
  for (auto _ : state) {
    // Writes under a name other than archivePath, so the copy that Extract reads stays as it was.
    auto out = LocalFileSystem().createForWriting(f.dir.path() / "vdm-write.tmp");
    out->write(f.archive.data(), f.archive.size());
    out->close();
  }
}
BENCHMARK(BM_LoadStep3_WriteArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStep4_Extract(benchmark::State& state) {
  Fixture& f = Shared(state);
  for (auto _ : state) f.Extract();
}
BENCHMARK(BM_LoadStep4_Extract)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStep5_ReadBackAndDelete(benchmark::State& state) {
  Fixture& f = Shared(state);
  for (auto _ : state) {
    // Extraction runs with the clock paused, so every iteration reads freshly extracted files and
    // only the reading is timed.
    state.PauseTiming();
    f.Extract();
    state.ResumeTiming();
    for (std::string_view name : {kOrgFileName, kFlatFileName, kIndicesFileName, kHelpFileName}) {
      FileImage image = ReadFileImage(f.extracted, name, LocalFileSystem());
      benchmark::DoNotOptimize(image.data());
    }
  }
}
BENCHMARK(BM_LoadStep5_ReadBackAndDelete)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadStep6_BuildTables(benchmark::State& state) {
  // Unpacking happens once, outside the loop. Only building the tables is timed, in the order
  // indices, org, flat, then dialing codes.
  const DatabaseImages images = UnpackDatabase(Shared(state).archive);
  for (auto _ : state) {
    auto tables = std::make_unique<DirectoryTables>();
    LoadIndicesFile(*tables, images.IndicesImage);
    LoadOrgFile(*tables, images.OrgImage);
    LoadFlatFile(*tables, images.FlatImage);
    BuildDialingCodes(*tables);
    benchmark::DoNotOptimize(tables->flatCount);
  }
}
BENCHMARK(BM_LoadStep6_BuildTables)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
