// Reads the three database files back into source rows, keeping every record in file order
// (also those a later record with the same id hides), so that writing the rows again gives the
// same bytes. Files the directory's loaders refuse are refused with the same DirectoryFileError.
#pragma once

#include "directory/FileImage.h"
#include "tables/DirectorySource.h"

namespace vd::dialumdb {

DirectorySource DecodeDirectory(const FileImage& indices, const FileImage& flat,
                                const FileImage& org);

}  // namespace vd::dialumdb
