/*
 * Tests checkForUpdate against a local HTTP server. Each test writes the installed version and the
 * update address into the machine hive, runs the check and reads the notices it leaves in the
 * shell reports. A published newer version makes the check return true with no notice, while every
 * failure gives one notice whose code tells the cause. Further tests check the request line and
 * user agent, the time limit, the notice texts, the menu command that opens the download page, and
 * the cursor shown during the fetch.
 */
#include "platform/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/report_codes.h"
#include "core/window_modes.h"
#include "platform/registry.h"
#include "platform/settings_hive.h"
#include "shell/connect_subsystems.h"
#include "support/engine_fixture.h"
#include "support/loopback_http.h"

namespace pendrelo {
namespace {

using testing::LoopbackHttp;
using Mode = LoopbackHttp::Mode;
constexpr int kNoNotice = -1;

// Bundles a test engine with helpers that set machine values under kSettingsKey and read back the
// reports.
struct Rig {
  testing::TestEngine t;
  void machine(const char* name, const std::string& value) {
    hiveWriteString(t.e().st.platform.machineHive, kSettingsKey, name, value);
  }
  std::vector<Report>& reports() { return t.e().st.shell.reports; }
  // The code of the one notice shown, kNoNotice when none.
  int onlyNotice() {
    // More than one notice fails the test; the code of the last one is returned.
    int code = kNoNotice, notices = 0;
    for (const Report& r : reports())
      if (r.kind == "notice") code = r.code, ++notices;
    EXPECT_LE(notices, 1);
    return code;
  }
};

struct Case {
  const char* why;
  Mode mode;
  std::string answer;
  const char* installed;
  int notice;  // kNoNotice: an update was found
};

TEST(UpdateCheck, EachServerAnswerGivesItsNotice) {
  const std::string found = "pendrelo dtl\r\n1.01\r\n123456\r\n";
  // Code 0 means an answer arrived but named no newer version or could not be read, a 404 page
  // included; code 4 means the reply was no HTTP at all or never came. Bytes past the three lines
  // do not matter while the lines fit the read limit.
  const Case cases[] = {
      {"newer version published", Mode::Fixed, LoopbackHttp::ok(found), "1.00", kNoNotice},
      {"same version", Mode::Fixed, LoopbackHttp::ok("dtl\r\n1.00\r\n5\r\n"), "1.00", 0},
      {"empty file", Mode::Fixed, LoopbackHttp::ok(""), "1.00", 0},
      {"no line breaks", Mode::Fixed, LoopbackHttp::ok(std::string(3000, 'a')), "1.00", 0},
      {"marker missing", Mode::Fixed, LoopbackHttp::ok("ver\r\n9\r\n5\r\n"), "1.00", 0},
      {"size not a number", Mode::Fixed, LoopbackHttp::ok("dtl\r\n9\r\nbig\r\n"), "1.00", 0},
      {"oversized, lines within the limit", Mode::Fixed,
       LoopbackHttp::ok(found + std::string(5000, 'z')), "1.00", kNoNotice},
      {"error page", Mode::Fixed, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
       "1.00", 0},
      {"not HTTP at all", Mode::Fixed, "garbage without headers\r\n", "1.00", 4},
      {"closed before any answer", Mode::Fixed, "", "1.00", 4},
      {"endless answer is cut at the limit", Mode::Endless, "", "1.00", 0},
  };
  for (const Case& c : cases) {
    LoopbackHttp server(c.mode, c.answer);
    Rig rig;
    rig.machine("ver", c.installed);
    rig.machine("updateurl", server.folderUrl());
    const auto start = std::chrono::steady_clock::now();
    // The check returns true only when an update was found.
    EXPECT_EQ(checkForUpdate(rig.t.e()), c.notice == kNoNotice) << c.why;
    EXPECT_EQ(rig.onlyNotice(), c.notice) << c.why;
    // Every case, the endless answer included, must end within two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000)) << c.why;
  }
}

TEST(UpdateCheck, AsksForTheVersionFileWithItsUserAgent) {
  LoopbackHttp server(Mode::Fixed, LoopbackHttp::ok("dtl\n2\n1\n"));
  Rig rig;
  rig.machine("ver", "1.00");
  rig.machine("updateurl", server.folderUrl());
  EXPECT_TRUE(checkForUpdate(rig.t.e()));
  const std::string request = server.lastRequest();
  // rfind from position 0 checks that the request starts with this line, asking for
  // pendrelover.txt under download below the server.
  EXPECT_EQ(request.rfind("GET /download/pendrelover.txt HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nUser-Agent: VER TEXT\r\n"), std::string::npos) << request;
}

TEST(UpdateCheck, ServerThatNeverAnswersEndsWithinTheTimeLimit) {
  LoopbackHttp server(Mode::Silent);
  Rig rig;
  rig.machine("ver", "1.00");
  rig.machine("updateurl", server.folderUrl());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(checkForUpdate(rig.t.e()));
  EXPECT_EQ(rig.onlyNotice(), 4);
  // A silent server is allowed kUpdateTotalLimitMs plus 1.5 s of slack.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kUpdateTotalLimitMs + 1500));
}

TEST(UpdateCheck, MissingVersionOrServerGiveTheirNotices) {
  std::string refused;
  {
    // The server is destroyed when the block ends, leaving an address on which nothing listens.
    LoopbackHttp gone(Mode::Fixed);
    refused = gone.folderUrl();  // nothing listens there once it is gone
  }
  // Code 2 comes for a missing or overlong version even with an unreachable server, so the version
  // is checked before connecting; code 3 means no connection could be made or the address is not
  // HTTP.
  struct Setup {
    const char* why;
    const char* ver;
    std::string url;
    int notice;
  } cases[] = {
      {"no installed version", nullptr, refused, 2},
      {"installed version longer than its buffer", "1.000000000000000000000000000000000", refused,
       2},
      {"connection refused", "1.00", refused, 3},
      {"not a web address", "1.00", "ftp://127.0.0.1/download/", 3},
  };
  for (const Setup& c : cases) {
    Rig rig;
    if (c.ver != nullptr) rig.machine("ver", c.ver);
    rig.machine("updateurl", c.url);
    EXPECT_FALSE(checkForUpdate(rig.t.e())) << c.why;
    EXPECT_EQ(rig.onlyNotice(), c.notice) << c.why;
  }
}

TEST(UpdateCheck, TextsSayNewVersionOnlyAfterAnEarlierUpdate) {
  for (const char* installed : {"1.00", "1.01"}) {
    // The version already installed is published: no update.
    LoopbackHttp server(Mode::Fixed,
                        LoopbackHttp::ok("dtl\r\n" + std::string(installed) + "\r\n5\r\n"));
    Rig rig;
    rig.machine("ver", installed);
    rig.machine("updateurl", server.folderUrl());
    EXPECT_FALSE(checkForUpdate(rig.t.e()));
    ASSERT_EQ(rig.reports().size(), 1u);
    // The notice starts with the new-version wording only when 1.01 is installed, that is after an
    // earlier update.
    const bool prefixed = rig.reports()[0].text.rfind("新しいバージョンのアップデート", 0) == 0;
    EXPECT_EQ(prefixed, std::string(installed) == "1.01") << installed;
    // installedNotNewer is true here only for 1.00.
    EXPECT_EQ(installedNotNewer(rig.t.e()), std::string(installed) == "1.00");
  }
}

TEST(UpdateCheck, MenuCommandOpensTheDownloadPageInsteadOfAnUpdater) {
  LoopbackHttp server(Mode::Fixed, LoopbackHttp::ok("dtl\r\n1.01\r\n5\r\n"));
  {
    Rig rig;  // no update address: there is nothing that could update the game
    updateCommand(rig.t.e());
    // Without an update address the command gives notice 1 and fetches nothing.
    EXPECT_EQ(rig.onlyNotice(), 1);
  }
  Rig rig;
  rig.machine("ver", "1.00");
  rig.machine("updateurl", server.folderUrl());
  rig.machine("updatepage", "https://www.quor.example/sorvane/download/");
  updateCommand(rig.t.e());
  // One report for the check and one for the update found; then the page from updatepage is
  // opened.
  ASSERT_EQ(rig.reports().size(), 2u);
  EXPECT_EQ(rig.reports()[0].code, static_cast<int>(ConfirmCode::UpdateCheck));
  EXPECT_EQ(rig.reports()[1].code, static_cast<int>(ConfirmCode::UpdateFound));
  EXPECT_EQ(rig.t.host.opened(),
            std::vector<std::string>{"https://www.quor.example/sorvane/download/"});
  EXPECT_EQ(rig.t.e().st.shell.runState, kRunning);  // nothing is handed off; the game goes on
}

// Watches the cursor the window shows while the version file is fetched.
struct CursorWatchingHost : host::HeadlessHost {
  CursorWatchingHost() : HeadlessHost(testing::scriptFrom(""), "") {}
  host::CursorShape duringFetch = host::CursorShape::Normal;
  // Records the cursor at the moment of the request, then answers through the ordinary headless
  // fetch.
  host::HttpResult httpGet(const host::HttpRequest& request, std::string& body) override {
    duringFetch = cursor();
    return HeadlessHost::httpGet(request, body);
  }
};

// The wait cursor stands while the window cannot answer; the cursor of the auto mode is back
// before the notice that tells the outcome.
TEST(UpdateCheck, ShowsTheWaitCursorWhileItFetches) {
  LoopbackHttp server(Mode::Fixed, LoopbackHttp::ok("dtl\r\n1.00\r\n5\r\n"));
  CursorWatchingHost host;
  Engine e(host, RunOptions{});
  connectSubsystems(e);
  hiveWriteString(e.st.platform.machineHive, kSettingsKey, "ver", "1.00");
  hiveWriteString(e.st.platform.machineHive, kSettingsKey, "updateurl", server.folderUrl());
  // Auto mode makes setCursor show the auto cursor, the shape expected back once the fetch is
  // over.
  e.st.input.auto_mode = true;
  setCursor(e);
  // Static because the captureless lambda given to gameMessageBox cannot reach a local; starting
  // at Wait makes the check fail if the box is never shown.
  static host::CursorShape atNotice;
  atNotice = host::CursorShape::Wait;
  e.st.shell.gameMessageBox = [](Engine& e, std::string_view, int) {
    atNotice = static_cast<host::HeadlessHost&>(e.host).cursor();
    return 1;
  };
  EXPECT_FALSE(checkForUpdate(e));
  EXPECT_EQ(host.duringFetch, host::CursorShape::Wait);
  EXPECT_EQ(atNotice, host::CursorShape::Auto);
  EXPECT_EQ(host.cursor(), host::CursorShape::Auto);
}

}  // namespace
}  // namespace pendrelo
