// varnel-dialum-cli: the application's start-up without the window. It loads the database that
// travels inside its own file, exactly as the window does, runs the residential search with empty
// fields and prints the list: one tab-separated UTF-8 line per row, running number first.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "DefaultDatabaseSize.h"
#include "VersionText.h"
#include "common/Cp1251.h"
#include "common/UserFacingError.h"
#include "directory/SearchState.h"
#include "payload/ExecutablePath.h"
#include "payload/LoadDatabase.h"
#include "platform/InterruptCleanup.h"

namespace {

void PrintResidentialList(const vd::SearchState& state) {
  vd::ResultRow row;
  std::string line;
  for (std::size_t r = 0; r < state.rowCount(vd::SearchPage::Flat); ++r) {
    state.row(vd::SearchPage::Flat, r, row);
    line = row.caption;
    for (std::size_t c = 0; c < row.columnCount; ++c) {
      line += '\t';
      line += vd::Cp1251ToUtf8(row.columns[c]);
    }
    line += '\n';
    std::cout << line;
  }
  std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
  vd::RemoveTemporariesOnInterrupt();
  if (argc > 1 && std::string_view(argv[1]) == "--version") {
    // An edition embedded after the build names itself; an archive without the text, the build's.
    const std::optional<vd::Edition> carried =
        vd::ReadCarriedEdition(vd::RunningExecutablePath(), vd::ArchiveSize);
    std::cout << "varnel-dialum-cli " << vd::kVersionText << " ("
              << (carried ? carried->town : vd::kEditionTown) << ", edition "
              << (carried ? carried->number : vd::kEditionNumber) << ")\n";
    return 0;
  }
  if (argc > 1) {
    const std::string_view arg = argv[1];
    std::cerr << (arg == "--help" || arg == "-h" ? "" : "varnel-dialum-cli: takes no arguments\n")
              << "usage: varnel-dialum-cli [--help | --version]\n"
                 "Loads the directory carried by this program and prints its residential list.\n";
    return arg == "--help" || arg == "-h" ? 0 : 3;
  }
  try {
    const auto database = vd::LoadDatabase(vd::RunningExecutablePath(), vd::ArchiveSize);
    const auto state = std::make_unique<vd::SearchState>(database->tables);
    state->tablesLoaded();
    state->showPage(vd::SearchPage::Flat);
    PrintResidentialList(*state);
    return std::cout.good() ? 0 : 1;
  } catch (const vd::UserFacingError& error) {
    // What the window would show in its message box: caption, then text.
    std::cerr << error.caption() << ": " << error.what() << '\n';
    return 1;
  }
}
