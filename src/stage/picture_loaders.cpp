/*
 * Maps picture numbers to archive files and entries, reads event and layer pictures through the
 * picture cache, records gallery seen bits and loads help text. The public loaders release dest
 * and then call readEventPicture or readLayerPicture. Those check the cache, read the entry that
 * pictureLocation names and store the result. Event pictures from kGalleryFirstPicture up are
 * marked as seen but not cached. A failed event load is a fatal error unless the game is ending,
 * while a failed layer load only returns false.
 */
#include "stage/picture_loaders.h"

#include "base/format.h"
#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_load.h"
#include "graphics/pool.h"
#include "resource/file_layer.h"
#include "resource/loaders.h"
#include "text/macros.h"

namespace pendrelo {

namespace {

// Separate kinds keep event and layer pictures with the same number apart in the cache.
constexpr int kEventKind = 2;
constexpr int kLayerKind = 1;
// The help entry is read up to 511 bytes and its expanded text is cut to 195 bytes, one less than
// the buffer size.
constexpr size_t kHelpTextBytes = 511;
constexpr size_t kHelpBufferBytes = 196;

bool ending(Engine& e) {
  return e.st.shell.runState == kEnding;
}

// Reads one picture without looking at the cache.
bool readPicture(Engine& e, const PictureLocation& at, Surface& dest) {
  // Records the archive path as the current file before the load.
  setCurrentFileName(e, at.path);
  return loadPicture(e, at.path, at.entry, dest);
}

bool readEventPicture(Engine& e, int number, Surface& dest) {
  if (cacheLookup(e, kEventKind, number, dest)) return true;
  if (!readPicture(e, pictureLocation(e, "gall%d.dat", 512, number), dest)) return false;
  markGalleryPicture(e, number);
  // Gallery pictures (2000 and above) are read from the archive on every request because they are
  // never stored.
  if (number < kGalleryFirstPicture) cacheStore(e, kEventKind, number, dest);
  return true;
}

bool readLayerPicture(Engine& e, int number, Surface& dest) {
  if (cacheLookup(e, kLayerKind, number, dest)) return true;
  if (!readPicture(e, pictureLocation(e, "pall%d.dat", 1024, number), dest)) return false;
  cacheStore(e, kLayerKind, number, dest);
  return true;
}

}  // namespace

PictureLocation pictureLocation(Engine& e, const char* nameFormat, int perArchive, int number) {
  int archive = 0, entry = number;
  // Example for an event picture: 2600 with 512 per archive gives archive (600 / 512) + 2 = 3 and
  // entry 88. 1500 gives archive 1, entry 500, and anything below 1000 stays in archive 0 with
  // entry = number.
  if (number >= 2000) {
    archive = (number - 2000) / perArchive + 2;
    entry = (number - 2000) % perArchive;
  } else if (number >= 1000) {
    archive = 1;
    entry = number - 1000;
  }
  // Only the smallest installation leaves archives 1 and up in the data folder; the others
  // copied them beside archive 0.
  const PlatformState& p = e.st.platform;
  bool dataFolder = archive > 0 && p.installType == 0 && !p.secondaryFolder.empty();
  const std::string& folder = dataFolder ? p.secondaryFolder : p.installFolder;
  return PictureLocation{folder + formatCut(260, nameFormat, archive), entry};
}

void markGalleryPicture(Engine& e, int number) {
  if (number < kGalleryFirstPicture) return;
  // Example: 2037 gives word 100 + 37 / 16 = 102 and bit 2037 % 16 = 5; because 2000 is a multiple
  // of 16, number % 16 equals the offset's bit.
  int word = kGalleryFirstWord + (number - kGalleryFirstPicture) / 16;
  if (word >= kGalleryWordEnd) {
    warning(e, WarningCode::GalleryFlag, formatCut(260, "%d", number));
    return;
  }
  e.st.vm.scenarioWords[static_cast<size_t>(word)] |= static_cast<uint16_t>(1u << (number % 16));
}

bool loadEventPicture(Engine& e, int number, bool fallBack, Surface& dest) {
  // While fast-forwarding, only the choice-parts picture is loaded; every other number returns
  // false at once and leaves dest as it was.
  if (e.st.vm.fast_forward != 0 && number != kChoicePartsPicture) return false;
  releaseSurface(e, dest);
  int tried = number;
  // With fallBack the loop tries number, number-1 and so on down to 0; without it, only number is
  // tried. tried keeps the last attempted number for the fatal message.
  for (int n = number; n >= 0; --n) {
    tried = n;
    if (readEventPicture(e, n, dest)) return true;
    if (!fallBack || ending(e)) break;
  }
  // A fatal error is raised only when the game is not ending.
  if (!ending(e)) fatalError(e, FatalCode::PictureDecode, formatCut(260, "%d", tried));
  return false;
}

bool loadLayerPicture(Engine& e, int number, Surface& dest) {
  releaseSurface(e, dest);
  // Layer loading never reports a failure itself, and it stops trying as soon as the game is
  // ending.
  for (int n = number; n >= 0 && !ending(e); --n)
    if (readLayerPicture(e, n, dest)) return true;
  return false;
}

bool loadLayerPictureExact(Engine& e, int number, Surface& dest) {
  releaseSurface(e, dest);
  return readLayerPicture(e, number, dest);
}

bool loadHelpText(Engine& e, int entry, std::string& out) {
  std::string path = e.st.platform.installFolder + "thelp.dat";
  setCurrentFileName(e, path);
  std::vector<uint8_t> data;
  uint32_t length = 0;
  if (!loadDataEntry(e, path, entry, data, length)) return false;
  std::string text(reinterpret_cast<const char*>(data.data()),
                   std::min<size_t>(length, kHelpTextBytes));
  // The text ends at the first NUL byte within the copied bytes, or at the copied length when
  // there is none.
  text = text.substr(0, text.find('\0'));
  out = std::string(sjis::cut(expandTextMacros(e, text), kHelpBufferBytes - 1));
  return true;
}

}  // namespace pendrelo
