// Waits for a time, since a time stamp, for the voice and for the music to end.
#pragma once
#include <cstdint>

namespace pendrelo {

struct Engine;

// n tenths of a second; clickEnds lets a click, Enter or the right button end it early.
// 1 when the whole time ran, else 0.
int waitTenths(Engine& e, int n, bool clickEnds);
void stampTime(Engine& e);
void waitSinceStamp(Engine& e, int n);
// While the channel plays once (-1: the voice or any effect); markDone stops it afterwards.
void waitVoice(Engine& e, int channel, bool markDone);
// Lets the music play to its end.
void waitStream(Engine& e);

}  // namespace pendrelo
