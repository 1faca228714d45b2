// How the SDL host puts its picture on the screen, chosen once at start from facts that cost
// nothing to learn: no GL context is created to find out. Without a GPU, SDL's OpenGL renderer
// runs on Mesa's software rasteriser, which costs tens of MiB, several threads and a slow
// start for one 800 x 600 picture that the window surface shows just as well.
#pragma once
#include <string>

namespace pendrelo::host::sdl {

enum class PresentPath {
  Accelerated,  // SDL's renderer: a streaming texture drawn scaled
  Surface,      // the window surface, blitted into by the host; GL is never loaded
};

// The environment variable that forces a path: "accelerated" or "surface".
inline constexpr const char* kPresentPathVariable = "PENDRELO_PRESENT";

struct PathFacts {
  std::string forced;        // the value of kPresentPathVariable ("" when unset)
  std::string renderDriver;  // SDL_RENDER_DRIVER ("" when unset)
  bool softwareGl = false;   // LIBGL_ALWAYS_SOFTWARE asks for Mesa's software rasteriser
  bool renderNode = false;   // a GPU render node exists (/dev/dri/renderD*)
  bool virtualX = false;     // the X server renders nothing directly (Xvfb, Xvnc, ...)
};

struct PathChoice {
  PresentPath path = PresentPath::Surface;
  std::string reason;   // why, for --timings
  std::string warning;  // a forced value that means nothing (else "")
};

PathChoice choosePresentPath(const PathFacts& facts);

// The facts of this process and machine, except virtualX (which needs the display).
PathFacts environmentFacts();

const char* pathName(PresentPath path);

}  // namespace pendrelo::host::sdl
