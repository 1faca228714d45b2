// The loop point of a sound entry as the Ogg comment "LOOPSTART=n" (sample frames), which sound
// editors and other players read. Only the Vorbis comment header changes: the header pages are
// laid out again the way libogg lays out every encoder's headers, and the audio pages are kept
// byte for byte (renumbered when the header takes another number of pages).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pendrelo::tool {

// The stream with "LOOPSTART=loop" appended to its comments; false with a reason when the
// stream is not one whose headers can be rewritten (not Vorbis, or the setup header shares its
// page with audio).
bool addLoopComment(std::span<const uint8_t> ogg, uint32_t loop, std::vector<uint8_t>& out,
                    std::string& why);
// The value of the last LOOPSTART comment (none when absent or not a number); with `remove`,
// `out` is the stream without that comment, else a copy of the stream.
bool takeLoopComment(std::span<const uint8_t> ogg, bool remove, std::optional<uint32_t>& loop,
                     std::vector<uint8_t>& out, std::string& why);

}  // namespace pendrelo::tool
