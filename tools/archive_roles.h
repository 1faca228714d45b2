// What each archive of an installation holds, told by its file name (the names are fixed by the
// game; copies from a Windows disc may be upper-case).
#pragma once
#include <string>
#include <string_view>

namespace pendrelo::tool {

enum class ArchiveRole {
  Scenario,       // sall.snl: scenario blocks
  EventPictures,  // gall%d.dat
  LayerPictures,  // pall%d.dat
  Help,           // thelp.dat: pictures and texts
  Music,          // ball.dat: sound entries
  Voices,         // vall%02d.dat: sound entries
  Movies,         // mall%02d.dat: movie entries
  Animations,     // anim%02d.anm: animation files
  Unknown,
};

ArchiveRole archiveRole(std::string_view fileName);
const char* roleName(ArchiveRole role);
bool holdsSounds(ArchiveRole role);

}  // namespace pendrelo::tool
