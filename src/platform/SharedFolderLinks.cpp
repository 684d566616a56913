/*
 * Outside shared sticky folders every link is followed; inside, only the user's own or the folder
 * owner's.
 */
#include "platform/SharedFolderLinks.h"

namespace vd {

bool MayFollowLink(const LinkPlace& place, std::uint32_t user) {
  return !place.sharedSticky || place.linkOwner == user || place.linkOwner == place.folderOwner;
}

}  // namespace vd
