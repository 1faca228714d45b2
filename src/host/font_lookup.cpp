/*
 * Asks fontconfig for a family's font file and checks the answer, because FcFontMatch returns its
 * nearest face even when the family is absent. findFontFamily tries each family through
 * matchFamily and hasFamily, then falls back to the preferred Japanese face. findGameFamily adds a
 * once-only stderr line through warnSubstitute, which keeps a process-wide set behind a mutex.
 */
#include "host/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace pendrelo::host {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern bestMatch(Pattern pattern) {
  if (!pattern) return nullptr;
  // Config and default substitutions must be applied before FcFontMatch. A null pattern, from a
  // failed create or parse, passes straight through as null.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

// By family name as it stands (a name is not parsed, so '-' or ':' in it mean nothing).
Pattern matchFamily(const char* family) {
  Pattern pattern(FcPatternCreate());
  if (pattern) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  return bestMatch(std::move(pattern));
}

Pattern matchJapanese() {
  return bestMatch(Pattern(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"))));
}

bool hasFamily(FcPattern* font, const char* family) {
  FcChar8* value = nullptr;
  // Walks every family name of the face, not only the first, and compares without regard to case.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(value), family) == 0) return true;
  }
  return false;
}

bool speaksJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

FontFile fileOf(FcPattern* font) {
  FontFile file;
  FcChar8* text = nullptr;
  // A face with no file gives an empty path, which callers read as nothing found. index stays 0
  // when FC_INDEX is absent.
  if (FcPatternGetString(font, FC_FILE, 0, &text) != FcResultMatch) return file;
  file.path = reinterpret_cast<const char*>(text);
  FcPatternGetInteger(font, FC_INDEX, 0, &file.index);
  if (FcPatternGetString(font, FC_FAMILY, 0, &text) == FcResultMatch) {
    file.family = reinterpret_cast<const char*>(text);
  }
  return file;
}

// A missing IPA face changes every line of game text, so it is said once, not on every glyph.
void warnSubstitute(const char* wanted, const FontFile& found) {
  static std::mutex lock;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> guard(lock);
  // The set is keyed by the family asked for, so each family is reported once per process,
  // whatever stands in for it.
  if (!said.insert(wanted).second) return;
  if (found.path.empty()) {
    std::fprintf(stderr,
                 "pendrelo: font %s is not installed (Debian package fonts-ipafont) and no "
                 "Japanese font stands in: game text will not show\n",
                 wanted);
  } else {
    std::fprintf(stderr,
                 "pendrelo: font %s is not installed (Debian package fonts-ipafont): game text "
                 "uses %s (%s) instead\n",
                 wanted, found.family.c_str(), found.path.c_str());
  }
}

}  // namespace

FontFile findFontFamily(std::initializer_list<const char*> families) {
  FontFile file;
  // substitute is set first, so a failed FcInit or a missing Japanese face returns an empty path
  // marked substitute. findGameFamily reports that case as text that will not show.
  file.substitute = true;
  if (FcInit() == FcFalse) return file;
  for (const char* family : families) {
    Pattern font = matchFamily(family);
    if (font && hasFamily(font.get(), family)) {
      // fileOf leaves substitute false, so a family found here is never reported.
      FontFile found = fileOf(font.get());
      found.family = family;  // the face may list its names in another language first
      return found;
    }
  }
  Pattern font = matchJapanese();
  if (font && speaksJapanese(font.get())) {
    file = fileOf(font.get());
    file.substitute = true;
  }
  return file;
}

FontFile fontFileForFace(std::string_view face) {
  if (!face.empty() && face.front() == '/') return FontFile{std::string(face), 0, {}, false};
  return findGameFamily(face.find("明朝") != std::string_view::npos ? "IPAMincho" : "IPAGothic");
}

FontFile findGameFamily(const char* family) {
  FontFile file = findFontFamily({family});
  if (file.substitute) warnSubstitute(family, file);
  return file;
}

FontFile findDialogFont() {
  return findFontFamily({"IPAGothic", "IPAexGothic"});
}

}  // namespace pendrelo::host
