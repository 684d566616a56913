// dialum-db template DIR: the two empty sheets a publisher fills in, with their headers and two
// example rows each, saved as a spreadsheet set up for Russian opens CSV (UTF-8 with a byte-order
// mark, fields separated by semicolons).
#include <array>
#include <filesystem>
#include <iostream>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "files/FileIo.h"
#include "platform/PathText.h"
#include "tables/Csv.h"

namespace vd::dialumdb {
namespace {

constexpr std::string_view kResidentSheet = "sheet-residents.csv";
constexpr std::string_view kOrganisationSheet = "sheet-organisations.csv";

constexpr std::string_view kResidentRows =
    "Телефон;Фамилия;Инициалы;Населённый пункт;Улица;Дом;Квартира\r\n"
    "2-34-56;Иванов;И. П.;Варнел;ул. Ленина;12;7\r\n"
    "23457;Петрова;А. С.;Варнел;ул. Мира;5А;\r\n";

constexpr std::string_view kOrganisationRows =
    "Телефон;Организация;Отдел;Населённый пункт;Улица;Дом;Офис\r\n"
    "2-10-01;Администрация района;Приёмная;Варнел;ул. Ленина;1;\r\n"
    "2-10-02;Администрация района;;Варнел;ул. Ленина;1;\r\n";

}  // namespace

int RunTemplate(const TemplateOptions& options) {
  const std::filesystem::path directory = PathFromUtf8(options.directory);
  const std::array<FileToWrite, 2> files{
      FileToWrite{directory / kResidentSheet,
                  std::string(kUtf8ByteOrderMark) + std::string(kResidentRows)},
      FileToWrite{directory / kOrganisationSheet,
                  std::string(kUtf8ByteOrderMark) + std::string(kOrganisationRows)}};
  for (const FileToWrite& file : files) {
    std::error_code ignored;
    if (!options.force && std::filesystem::exists(file.path, ignored)) {
      std::cerr << "dialum-db: " << PathToUtf8(file.path)
                << " exists; it may hold a town's data, so it is left as it is (--force writes "
                   "over it)\n";
      return cli::kExitFatal;
    }
  }
  std::filesystem::create_directories(directory);
  WriteFilesTogether({files.begin(), files.end()});
  std::cout << "wrote " << PathToUtf8(files[0].path) << " and " << PathToUtf8(files[1].path)
            << "\n";
  return cli::kExitOk;
}

}  // namespace vd::dialumdb
