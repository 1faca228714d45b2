// A walk over the pages of an Ogg stream before the decoder sees it. libogg trusts page
// sequence numbers and continuation flags in ways a damaged or spliced stream can turn
// against it (a continued page after a gap makes its page intake move a negative length), so
// a sound entry is played only when its pages form one clean chain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pendrelo {

// Reads up to n bytes of the stream into out, in order from its start; the count read.
using StreamReader = std::function<size_t(uint8_t* out, size_t n)>;

enum class OggPages { Sound, NotOgg, Damaged };

// Sound when the stream is a run of whole pages from its first byte, each with a correct
// checksum, every logical stream starting with its first page and numbering its pages without
// a gap, continuation flags matching the page before; bytes after the last page may follow as
// long as no further page starts among them. NotOgg when no page starts the stream; otherwise
// Damaged. Unless Sound, why names the fault.
OggPages oggPagesSound(const StreamReader& read, std::string& why);

}  // namespace pendrelo
