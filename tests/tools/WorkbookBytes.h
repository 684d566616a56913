// Workbooks made in memory for the tests, so that a hostile one is a few lines of the test
// rather than a committed file: a zip file of the given parts (deflated), and the smallest
// .xlsx and .ods around a sheet's XML.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vd::test {

using Parts = std::vector<std::pair<std::string, std::string>>;  // name, contents

inline std::string ZipOf(const Parts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) throw std::runtime_error("cannot make a zip file in memory");
  zip_source_keep(buffer);
  for (const auto& [name, contents] : parts) {
    zip_source_t* source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      throw std::runtime_error("cannot add " + name + " to a zip file");
    }
  }
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write a zip file in memory");
  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

// `rows` is what goes inside <sheetData>; `shared` inside <sst>, or nothing for no such part.
inline std::string XlsxOf(const std::string& rows, const std::string& shared = {}) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string relationships =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  Parts parts = {
      {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships +
                              "\"><sheets><sheet name=\"1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + main + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
  };
  if (!shared.empty())
    parts.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + shared + "</sst>"});
  return ZipOf(parts);
}

// `rows` is what goes inside the first <table:table>.
inline std::string OdsOf(const std::string& rows) {
  return ZipOf({{"content.xml",
                 "<office:document-content "
                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                 "<office:body><office:spreadsheet><table:table table:name=\"1\">" +
                     rows +
                     "</table:table></office:spreadsheet></office:body>"
                     "</office:document-content>"}});
}

// `count` copies of `text`.
inline std::string Repeated(const std::string& text, std::size_t count) {
  std::string all;
  all.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) all += text;
  return all;
}

}  // namespace vd::test
