// The numbers of the engine's messages to the player. The number is shown in a fatal error's
// prefix and recorded in the dump, so each keeps its value; the texts are in report_texts.cpp,
// indexed by these values.
#pragma once

namespace pendrelo {

enum class FatalCode : int {
  BufferCreate = 0,  // a picture buffer could not be made
  OutOfMemory = 1,
  FileOpen = 2,
  FileSize = 3,
  MemoryRelease = 4,
  WindowCreate = 5,
  TimerStart = 6,
  FontCreate = 7,
  EventEnd = 8,   // a system screen ended where no frame waited for it
  Malformed = 9,  // the scenario's bytecode cannot be decoded
  Arguments = 10,
  Comparison = 11,
  ComparisonFlag = 12,
  FileRead = 13,
  PictureDecode = 14,
  WorkingFolder = 15,
  Registry = 16,
};

enum class WarningCode : int {
  NotInstalled = 1,
  FullColour = 2,
  SaveRead = 3,
  SaveWrite = 4,
  SaveCreate = 5,
  FontReset = 6,
  GalleryFlag = 7,
  ReadBackPoints = 8,
};

enum class ConfirmCode : int {
  Quit = 0,
  MainMenu = 1,
  ExtraMenu = 2,
  SceneMenu = 3,
  RunUpdater = 6,
  OfficialSite = 7,
  UpdateCheck = 8,
  Survey = 9,
  StaffRoom = 10,
  SkipMovie = 11,
};

enum class NoticeCode : int {
  NoUpdate = 0,
  NoUpdater = 1,
  VersionCheckFailed = 2,
  NoConnection = 3,
  DownloadFailed = 4,
  CannotOpenPage = 5,
  NoHelp = 6,
  CannotOpenHelp = 7,
};

}  // namespace pendrelo
