// Which font file draws a face: the one place that asks fontconfig. The game text's two faces
// and the SDL host's own boxes and menus all come through here, so every face is found the same
// way (the family checked, the face index of a collection kept, Japanese as the last resort).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace pendrelo::host {

struct FontFile {
  std::string path;         // empty when no face was found
  int index = 0;            // the face inside a collection (FC_INDEX)
  std::string family;       // the family found, for messages
  bool substitute = false;  // none of the families asked for is installed
};

// The first of `families` that is installed; otherwise the face fontconfig prefers for Japanese
// (substitute set); an empty path when there is neither. fontconfig always answers with some
// face, so the answer is taken only when its own families include the one asked for.
FontFile findFontFamily(std::initializer_list<const char*> families);

// A family of the game text: as findFontFamily, but a missing family is said on stderr, one
// line once per process and family, naming the face that stands in (game text must not change
// its look silently).
FontFile findGameFamily(const char* family);

// The file of a game face name: a name starting with '/' is that font file, "明朝" in the name
// picks IPA Mincho, any other name IPA Gothic (Debian's fonts-ipafont).
FontFile fontFileForFace(std::string_view face);

// The face of the host's own dialogs and menus: IPA Gothic or IPAex Gothic, else any Japanese
// face.
FontFile findDialogFont();

}  // namespace pendrelo::host
