/*
 * Picks how the SDL host presents its picture, using environment variables and whether a GPU
 * render node exists, and records the reason. environmentFacts gathers the facts, leaving virtualX
 * false for the caller to set once a display exists. choosePresentPath then applies them in a
 * fixed order of precedence, and pathName names the result.
 */
#include "host/sdl/present_path.h"

#include <cstdlib>
#include <filesystem>

namespace pendrelo::host::sdl {
namespace {

// An unset variable and an empty one both read as "".
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Mesa reads any value other than "0" and "false" as true.
bool truthy(const std::string& value) {
  return !value.empty() && value != "0" && value != "false";
}

// A missing or unreadable /dev/dri sets ec instead of throwing, and the loop then sees no entries.
bool hasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

PathChoice choosePresentPath(const PathFacts& facts) {
  PathChoice choice;
  // A forced value must match exactly, and it overrides every other fact.
  if (facts.forced == "accelerated" || facts.forced == "surface") {
    choice.path = facts.forced == "accelerated" ? PresentPath::Accelerated : PresentPath::Surface;
    choice.reason = std::string(kPresentPathVariable) + "=" + facts.forced;
    return choice;
  }
  // Any other non-empty value only adds a warning, and the automatic choice goes on.
  if (!facts.forced.empty()) {
    choice.warning = std::string(kPresentPathVariable) + "=" + facts.forced +
                     " is neither \"accelerated\" nor \"surface\"; chosen as if unset";
  }
  // Asking SDL for a renderer by name asks for its renderer.
  if (!facts.renderDriver.empty()) {
    choice.path = PresentPath::Accelerated;
    choice.reason = "SDL_RENDER_DRIVER=" + facts.renderDriver;
  } else if (facts.softwareGl) {
    choice.reason = "LIBGL_ALWAYS_SOFTWARE is set";
  } else if (!facts.renderNode) {
    choice.reason = "no GPU render node in /dev/dri";
  } else if (facts.virtualX) {
    choice.reason = "the X server has no direct rendering (a virtual X server)";
  } else {
    choice.path = PresentPath::Accelerated;
    choice.reason = "a GPU render node";
  }
  return choice;
}

PathFacts environmentFacts() {
  PathFacts facts;
  facts.forced = variable(kPresentPathVariable);
  facts.renderDriver = variable("SDL_RENDER_DRIVER");
  facts.softwareGl = truthy(variable("LIBGL_ALWAYS_SOFTWARE"));
  facts.renderNode = hasRenderNode();
  return facts;
}

const char* pathName(PresentPath path) {
  return path == PresentPath::Accelerated ? "accelerated renderer" : "window surface";
}

}  // namespace pendrelo::host::sdl
