/*
 * Classifies an archive by its lower-cased file name. Three names are matched exactly. Five
 * families are matched as prefix, digits and suffix, and anything else is Unknown. roleName gives
 * display text for a role, and holdsSounds picks out the music and voice archives.
 */
#include "archive_roles.h"

#include <cctype>

namespace pendrelo::tool {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// prefix, then one or more digits, then suffix.
bool numbered(const std::string& name, std::string_view prefix, std::string_view suffix) {
  // The name must be longer than prefix and suffix together, so at least one digit is required:
  // "gall.dat" is Unknown.
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  // Any number of digits is accepted, so "vall1.dat" and "vall001.dat" both count as voices.
  for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

ArchiveRole archiveRole(std::string_view fileName) {
  // Lower-casing first lets names such as "SALL.SNL" match the same roles.
  std::string name = lower(fileName);
  if (name == "sall.snl") return ArchiveRole::Scenario;
  if (name == "thelp.dat") return ArchiveRole::Help;
  if (name == "ball.dat") return ArchiveRole::Music;
  if (numbered(name, "gall", ".dat")) return ArchiveRole::EventPictures;
  if (numbered(name, "pall", ".dat")) return ArchiveRole::LayerPictures;
  if (numbered(name, "vall", ".dat")) return ArchiveRole::Voices;
  if (numbered(name, "mall", ".dat")) return ArchiveRole::Movies;
  if (numbered(name, "anim", ".anm")) return ArchiveRole::Animations;
  return ArchiveRole::Unknown;
}

const char* roleName(ArchiveRole role) {
  switch (role) {
    case ArchiveRole::Scenario:
      return "scenario";
    case ArchiveRole::EventPictures:
      return "event pictures";
    case ArchiveRole::LayerPictures:
      return "layer pictures";
    case ArchiveRole::Help:
      return "help";
    case ArchiveRole::Music:
      return "music";
    case ArchiveRole::Voices:
      return "voices";
    case ArchiveRole::Movies:
      return "movies";
    case ArchiveRole::Animations:
      return "animations";
    // Unknown and any other value both fall through to "unknown".
    default:
      return "unknown";
  }
}

bool holdsSounds(ArchiveRole role) {
  return role == ArchiveRole::Music || role == ArchiveRole::Voices;
}

}  // namespace pendrelo::tool
