// A small, valid set of source tables, written in the mixed case and loose forms people type;
// tests replace single files to provoke one problem each.
#pragma once

#include <map>
#include <string>

#include "support/Files.h"
#include "tables/SourceFormat.h"

namespace vd::test {

inline std::map<std::string, std::string> SmallTownTables() {
  return {
      {std::string(dialumdb::kLocalitiesCsv), "id,name\n1,Варнел\n"},
      {std::string(dialumdb::kStreetsCsv), "id,locality_id,name\n5,1,ул. Мира\n"},
      {std::string(dialumdb::kResidentsCsv),
       "phone,surname,initials,street_id,house,flat\n"
       "3,Иванов,И. П.,5,12а,7\n"
       "1,Петрова,А,5,,\n"},
      {std::string(dialumdb::kOrganisationsCsv),
       "id,name,street_id,house,office\n2,\"Кафе \"\"Заря\"\"\",5,общ. 3,\n"},
      {std::string(dialumdb::kDepartmentsCsv), "id,name\n9,Касса\n"},
      {std::string(dialumdb::kOrganisationLinesCsv),
       "phone,organisation_id,department_id\n12,2,9\n"},
  };
}

inline void WriteTables(const ScratchDirectory& directory,
                        const std::map<std::string, std::string>& tables,
                        const std::string& subdirectory = "src") {
  for (const auto& [name, contents] : tables) directory.Write(subdirectory + "/" + name, contents);
}

}  // namespace vd::test
