// The screenshot key: Print Screen writes the picture the window shows as a PNG file into the
// save folder's "screenshots" folder, named by the local time of the engine's wall clock
// (YYYYMMDD-HHMMSS.png, then -2, -3 … within one second).
#pragma once
#include <string>

#include "host/message.h"

namespace pendrelo {

struct Engine;

// True when the message was the screenshot key (the window procedure then takes it no further).
bool screenshotKey(Engine& e, const host::Message& m);
// Writes the screenshot now; the file's path, or empty when it could not be written.
std::string takeScreenshot(Engine& e);

}  // namespace pendrelo
