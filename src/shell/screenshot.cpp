/*
 * Captures the picture the window currently shows and writes it as a PNG under the save folder,
 * reporting the outcome on stderr and in a tooltip. screenshotKey filters the key message and
 * calls takeScreenshot. takeScreenshot copies the shown buffer into a top-down row array, creates
 * the folder, picks a free time-stamped name and writes the file. A failure at any of these steps
 * gives an empty path.
 */
#include "shell/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/sjis.h"
#include "core/engine.h"
#include "graphics/buffers.h"
#include "host/folders.h"
#include "host/png_write.h"
#include "input/message_box.h"
#include "platform/atomic_file.h"

namespace pendrelo {

namespace {

constexpr const char* kScreenshotFolder = "/screenshots";
constexpr int kSameSecondLimit = 100;

// The picture the paint handler shows, top row first.
bool shownPicture(Engine& e, std::vector<uint8_t>& out, int& width, int& height) {
  GraphicsState& g = e.st.graphics;
  // pictureView selects the main buffer, otherwise the virtual one is used; only 3-byte pixels are
  // accepted, so any other depth gives no shot.
  Surface shown = bufferSurface(g, e.st.shell.pictureView ? kMainBuf : kVirtualBuf);
  if (shown.empty() || shown.bytesPerPixel != 3) return false;
  const size_t row = static_cast<size_t>(shown.width) * 3;
  out.resize(row * static_cast<size_t>(shown.height));
  for (int32_t y = 0; y < shown.height; ++y) {
    // Source rows are read bottom-up, so output row y comes from source row height-1-y; for
    // example, with height 480, y 0 reads row 479. The stride can be wider than width*3, so only
    // the row bytes are copied.
    const uint8_t* src = shown.pixels + strideOf(shown) * static_cast<size_t>(shown.height - 1 - y);
    std::copy(src, src + row, out.begin() + static_cast<ptrdiff_t>(row * static_cast<size_t>(y)));
  }
  width = shown.width;
  height = shown.height;
  return true;
}

// folder/YYYYMMDD-HHMMSS.png, or with -2, -3 … when a shot of the same second exists.
std::string freeName(Engine& e, const std::string& folder) {
  std::time_t now = static_cast<std::time_t>(e.host.wallSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Once all 100 names for one second are taken (the stamp alone, then -2 to -100), an empty path
  // comes back and no file is written.
  for (int n = 1; n <= kSameSecondLimit; ++n) {
    std::string path = folder + "/" + stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    if (!fileExists(path)) return path;
  }
  return {};
}

}  // namespace

std::string takeScreenshot(Engine& e) {
  const std::string& saves = e.st.platform.saveFolder;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (saves.empty() || !shownPicture(e, pixels, width, height)) return {};
  const std::string folder = saves + kScreenshotFolder;
  if (!host::makeFolders(folder, 0755)) return {};
  std::string path = freeName(e, folder);
  if (path.empty() || !host::writePngBgr(path, pixels, width, height)) return {};
  return path;
}

bool screenshotKey(Engine& e, const host::Message& m) {
  if (m.code != host::vk::kSnapshot) return false;
  if (m.kind == host::MsgKind::KeyUp) return true;
  if (m.kind != host::MsgKind::KeyDown) return false;
  if (m.param != 0) return true;  // held down: one shot per press
  std::string path = takeScreenshot(e);
  if (path.empty()) {
    std::fprintf(stderr, "pendrelo: the screenshot could not be written\n");
    showNoteTooltip(e, sjis::fromUtf8("スクリーンショットを保存できませんでした"));
    return true;
  }
  std::fprintf(stderr, "pendrelo: screenshot %s\n", path.c_str());
  // With no slash, find_last_of gives npos, and npos+1 wraps to 0, so the whole path becomes the
  // name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  showNoteTooltip(e, sjis::fromUtf8("スクリーンショットを保存しました\n" + name));
  return true;
}

}  // namespace pendrelo
