#include "vm/cg_preview.h"

#include <array>

namespace pendrelo {

namespace {

// Title data: runs of event pictures that share one prepared thumbnail. Numbers in no run
// have none (-1).
struct PreviewRun {
  int first, last, index;
};

constexpr std::array<PreviewRun, 6> kPreviewRuns = {{
    {2000, 2017, 0},
    {2018, 2029, 58},
    {2030, 2035, 1},
    {2078, 2087, 2},
    {2988, 2989, 32},
    {2990, 2991, 33},
}};

}  // namespace

int cgPreviewIndex(int pictureNumber) {
  if (pictureNumber < kCgPreviewFirst) return kCgPreviewNone;
  if (pictureNumber > kCgPreviewLast) return kCgPreviewBlack;
  for (const PreviewRun& run : kPreviewRuns) {
    if (pictureNumber >= run.first && pictureNumber <= run.last) return run.index;
  }
  return kCgPreviewNone;
}

}  // namespace pendrelo
