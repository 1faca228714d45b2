// The two picture loaders: event pictures (backgrounds and screens, "gall%d.dat", 512 to an
// archive from 2000 on, with the gallery's seen bits) and layer pictures ("pall%d.dat", 1024 to
// an archive from 2000 on). Both go through the picture cache and fall back to lower numbers.
#pragma once
#include <string>

#include "graphics/surface.h"

namespace pendrelo {

struct Engine;

// The picture of the system buttons' parts (a layer picture).
constexpr int kSystemPartsPicture = 40;
// The picture of the choice box's parts: an event picture, the one a fast-forward still loads.
constexpr int kChoicePartsPicture = 3;
// The picture whose first strip gives the tile wipes' threshold pattern (an event picture).
constexpr int kTilePatternPicture = 2;

constexpr int kGalleryFirstPicture = 2000;
constexpr int kGalleryFirstWord = 100;
constexpr int kGalleryWordEnd = 200;

struct PictureLocation {
  std::string path;
  int entry = 0;
};
// Archive file and entry of a picture number; perArchive is 512 (event) or 1024 (layer).
PictureLocation pictureLocation(Engine& e, const char* nameFormat, int perArchive, int number);

// Sets the seen bit of a gallery picture (2000 and above); a bit beyond the gallery words is
// warning 7 and sets nothing.
void markGalleryPicture(Engine& e, int number);

bool loadEventPicture(Engine& e, int number, bool fallBack, Surface& dest);
bool loadLayerPicture(Engine& e, int number, Surface& dest);
// The layer picture itself, without falling back to lower numbers (window frames).
bool loadLayerPictureExact(Engine& e, int number, Surface& dest);
// Help text entry of "thelp.dat" (at most 511 bytes), macros expanded, cut to 195 bytes.
bool loadHelpText(Engine& e, int entry, std::string& out);

}  // namespace pendrelo
