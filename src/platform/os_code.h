// The operating-system classification the display and input-method code consult. This engine
// runs on systems newer than every line the classification names, so it reports the newest
// known line: the old-system branches (input-method switching, old activation rules) never run.
#pragma once

namespace pendrelo {

constexpr int kOsCodeNewest = 15;

inline int osCode() {
  return kOsCodeNewest;
}
// Code above 10: the line from 2000 on; at most 1 or exactly 10: the old systems.
inline bool isNt2000OrLater() {
  return osCode() > 10;
}
inline bool isOldSystem() {
  return osCode() <= 1 || osCode() == 10;
}

}  // namespace pendrelo
