// Where movies come from: the archives and their entries, named movie files, and the
// temporary copies of the "playfailure" mode.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/format.h"
#include "base/sjis.h"
#include "core/engine.h"
#include "core/reporters.h"
#include "movie/movie.h"
#include "platform/registry.h"
#include "resource/file_layer.h"
#include "sound/sound.h"

namespace pendrelo {
namespace {

constexpr size_t kMaxPathBytes = 259;
constexpr size_t kPathBuffer = 260;
constexpr int kMoviesPerArchive = 4;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool isDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// A file, or an empty folder; a failure shows the system-error box with `what`.
void removeOrReport(Engine& e, const std::string& path, std::string_view what) {
  std::error_code ec;
  if (std::filesystem::remove(path, ec) || !ec) return;
  systemError(e, ec.value(), sjis::fromUtf8(what));
}

// The movie data of entry n (without its prefix) into memory; false when it cannot be read.
bool readMovieData(Engine& e, int number, std::string& out) {
  const MovieLocation at = movieLocation(number);
  const std::string path = movieArchivePath(e, at.archive);
  File f = path.empty() ? File() : File::open(path, false);
  uint32_t size = 0;
  if (!f.valid() || locateEntryLookup(e, f, at.entry, size) != EntryLookup::Found ||
      size <= kMoviePrefixBytes || f.seek(kMoviePrefixBytes, 1) < 0)
    return false;
  out.resize(size - kMoviePrefixBytes);
  return f.read(out.data(), out.size()).got == out.size();
}

}  // namespace

MovieLocation movieLocation(int number) {
  return MovieLocation{number / kMoviesPerArchive, number % kMoviesPerArchive};
}

std::string movieArchivePath(Engine& e, int archive) {
  std::string path =
      gameFilePath(e.st.platform.installFolder, formatCut(kPathBuffer, "mall%02d.dat", archive));
  return path.size() > kMaxPathBytes ? std::string() : path;
}

bool movieNameIsSafe(std::string_view name) {
  // Judged on the UTF-8 form: a Shift-JIS trail byte that equals '\' is no separator.
  const std::string utf8 = sjis::toUtf8(name);
  if (utf8.empty() || utf8.find("..") != std::string::npos || isDeviceName(utf8)) return false;
  for (unsigned char c : utf8)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F) return false;
  return true;
}

std::string namedMoviePath(Engine& e, std::string_view name) {
  if (!movieNameIsSafe(name)) {
    std::fprintf(stderr,
                 "pendrelo: the movie name \"%s\" is refused: it must name a file in "
                 "the game's folder\n",
                 sjis::toUtf8(name).c_str());
    return {};
  }
  const PlatformState& p = e.st.platform;
  const std::string& folder = p.installType == 0 ? p.secondaryFolder : p.installFolder;
  return gameFilePath(folder, sjis::toUtf8(name) + ".dat");
}

int movieVolume(Engine& e) {
  return e.st.persist.config.bgm != 0 ? slotVolume(e, kMusicSlot) : 0;
}

bool movieStartup(Engine& e) {
  MovieState& m = e.st.movie;
  m.comReady = true;
  m.currentMovie = -1;
  uint32_t playFailure = 0;
  m.extractToTemp = regReadMachineDword(e, "playfailure", playFailure) && playFailure != 0;
  if (!m.extractToTemp) return true;
  const std::string base = e.host.tempFolder();
  if (base.empty()) return true;
  // A fresh folder of this run: counted up from the time until the name is free.
  uint32_t n = static_cast<uint32_t>(e.host.wallSeconds());
  std::error_code ec;
  for (int tries = 0; tries < 1000; ++tries, ++n) {
    const std::string folder = base + formatCut(kPathBuffer, "Pendrelo%08x", n);
    if (std::filesystem::exists(folder, ec)) continue;
    if (std::filesystem::create_directory(folder, ec)) m.tempFolder = folder;
    break;
  }
  return true;
}

void movieShutdown(Engine& e) {
  MovieState& m = e.st.movie;
  if (!m.comReady) return;
  movieStop(e);
  if (m.extractToTemp) {
    if (!m.lastTempFile.empty()) removeOrReport(e, m.lastTempFile, "ファイル削除失敗");
    if (!m.tempFolder.empty()) removeOrReport(e, m.tempFolder, "フォルダ削除失敗");
    m.lastTempFile.clear();
    m.tempFolder.clear();
  }
  m.comReady = false;
}

// The copy of movie n in the run's temporary folder; empty when it cannot be made.
std::string movieTempCopy(Engine& e, int number) {
  MovieState& m = e.st.movie;
  if (m.tempFolder.empty() || number < 0) return {};
  const std::string name =
      m.tempFolder + formatCut(kPathBuffer, "/M%04x.dat", static_cast<unsigned>(number));
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(name.c_str(), "wbx"));
  if (!out) return errno == EEXIST ? name : std::string();  // an existing copy is used as it is
  if (!m.lastTempFile.empty() && m.lastTempFile != name) {
    removeOrReport(e, m.lastTempFile, "ファイル削除失敗");
    m.lastTempFile.clear();
  }
  std::string data;
  bool ok = readMovieData(e, number, data);
  if (ok && std::fwrite(data.data(), 1, data.size(), out.get()) != data.size()) {
    systemError(e, errno, sjis::fromUtf8("テンポラリフォルダに容量が必要です。"));
    ok = false;
  }
  ok = std::fclose(out.release()) == 0 && ok;
  // A partial copy must not be taken for a whole one by the next play of the same movie.
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
    return {};
  }
  m.lastTempFile = name;
  return name;
}

}  // namespace pendrelo
