// The numbers of the engine's messages to the player. The number is shown in a fatal error's
// prefix and recorded in the dump, so each keeps its value; the texts are in report_texts.cpp,
// indexed by these values. EventEnd: a system screen ended where no frame waited for it;
// Malformed: the scenario's bytecode cannot be decoded. Confirmations 4 and 5 have no text.
#pragma once

namespace pendrelo {

// clang-format off
enum class FatalCode : int {
  BufferCreate, OutOfMemory, FileOpen, FileSize, MemoryRelease, WindowCreate, TimerStart,
  FontCreate, EventEnd, Malformed, Arguments, Comparison, ComparisonFlag, FileRead,
  PictureDecode, WorkingFolder, Registry
};

enum class WarningCode : int {
  NotInstalled = 1, FullColour, SaveRead, SaveWrite, SaveCreate, FontReset, GalleryFlag,
  ReadBackPoints
};

enum class ConfirmCode : int {
  Quit, MainMenu, ExtraMenu, SceneMenu, UpdateFound = 6, OfficialSite, UpdateCheck, Survey,
  StaffRoom, SkipMovie
};

enum class NoticeCode : int {
  NoUpdate, NoUpdater, VersionCheckFailed, NoConnection, DownloadFailed, CannotOpenPage, NoHelp,
  CannotOpenHelp
};
// clang-format on

}  // namespace pendrelo
