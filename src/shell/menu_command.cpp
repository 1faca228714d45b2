// What each menu command does. A request to leave (quit, back to a menu) only sets runState 2;
// the pump step asks for confirmation.
#include <filesystem>
#include <system_error>

#include "base/sjis.h"
#include "core/engine.h"
#include "core/menus.h"
#include "core/reporters.h"
#include "input/flags.h"
#include "input/key_waits.h"
#include "platform/safe_open.h"
#include "platform/system_info.h"
#include "platform/update_check.h"
#include "vm/system_screen.h"
#include "vm/words.h"

namespace pendrelo {
namespace {

// The maker's pages (its own addresses; reserved names until the maker publishes them).
constexpr const char* kOfficialSiteAddress = "https://www.quor.example/sorvane/";
constexpr const char* kSurveyAddress = "https://www.quor.example/sorvane/enquete/";

// The return target is set now, before the player has answered the confirmation.
void request(Engine& e, int pending, uint16_t target) {
  e.st.shell.runState = kConfirming;
  e.st.shell.pendingRequest = pending;
  setReturnTarget(e, target);
  // Putting back the configuration screen's unsaved volumes belongs to the sound subsystem.
}

bool installedFile(Engine& e, const char* name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(e.st.platform.installFolder + name, ec);
}

void openHelp(Engine& e) {
  // Checking for the file first gives the NoHelp notice; a file that exists but fails to open
  // gives CannotOpenHelp instead.
  if (!installedFile(e, "help/index.htm")) {
    notice(e, NoticeCode::NoHelp);
    return;
  }
  // The window is minimised only when the open succeeded and the game is full screen.
  if (openChecked(e, "help/index.htm", NoticeCode::CannotOpenHelp) && e.st.shell.fullScreen)
    minimiseWindow(e);
}

void openMakersPage(Engine& e, ConfirmCode question, const char* address) {
  // Only an answer of 1 opens the page; any other answer does nothing.
  if (confirm(e, question) == 1) openForPlayer(e, address);
}

void openScreen(Engine& e, int block) {
  openSystemScreen(e, block);
}

void runCommand(Engine& e, int32_t command) {
  switch (command) {
    // Quit sets no return target, unlike the other leaving requests.
    case menu::kQuit:
      e.st.shell.runState = kConfirming;
      e.st.shell.pendingRequest = kRequestQuit;
      break;
    case menu::kMainMenu:
      request(e, kRequestMainMenu, kReturnToMainMenu);
      break;
    case menu::kExtraMenu:
      request(e, kRequestExtraMenu, kReturnToExtraMenu);
      break;
    case menu::kSceneMenu:
      // An extrasMode of 3 turns the scene menu command into the staff room request and target.
      if (e.st.vm.extrasMode == 3)
        request(e, kRequestStaffRoom, kReturnToStaffRoom);
      else
        request(e, kRequestSceneMenu, kReturnToSceneMenu);
      break;
    case menu::kSave:
      openScreen(e, kSaveScreenBlock);
      break;
    case menu::kLoad:
      // The load screen is ignored while the run is ending.
      if (e.st.shell.runState != kEnding) openScreen(e, kLoadScreenBlock);
      break;
    case menu::kConfig:
      // While a message is still being typed, the command only sets the click flag, and the
      // configuration screen does not open.
      if (e.st.text.message_in_progress)
        e.st.input.click_flag = true;  // the typing completes instead
      else
        openScreen(e, kConfigScreenBlock);
      break;
    case menu::kHelpContents:
      openHelp(e);
      break;
    case menu::kUpdate:
      updateCommand(e);
      break;
    case menu::kOfficialSite:
      openMakersPage(e, ConfirmCode::OfficialSite, kOfficialSiteAddress);
      break;
    case menu::kSurvey:
      openMakersPage(e, ConfirmCode::Survey, kSurveyAddress);
      break;
    case menu::kInformation:
      showInformation(e);
      break;
    // An unknown command does nothing here, but menuCommand still clears the flags and redraws the
    // bar.
    default:
      break;
  }
}

}  // namespace

void menuCommand(Engine& e, int32_t command) {
  // The input flags are cleared before the command runs, so the command starts from cleared flags.
  clearFlagsForMenu(e);
  runCommand(e, command);
  // The bar is redrawn after the command, so it reflects any state the command changed.
  drawMenuBar(e);
}

}  // namespace pendrelo
