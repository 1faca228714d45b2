// The boundary to the movie decoder, a shared module of the engine's own that is opened when
// the first movie plays: FFmpeg and the long tree of libraries it brings stay out of every
// start that shows no movie. Plain C types and function pointers only, so a module from another
// build either says it matches this layout or is refused.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised with every change to the layout or the meaning of anything below.
#define PENDRELO_MOVIE_DECODER_ABI 2u
#define PENDRELO_MOVIE_DECODER_FILE "pendrelo_movie_ffmpeg.so"
#define PENDRELO_MOVIE_DECODER_ENTRY "pendrelo_movie_decoder"

typedef struct PendreloMovie PendreloMovie;

// The movie's bytes, read on the caller's thread while the decoder runs.
typedef struct PendreloMovieInput {
  void* context;
  uint64_t (*size)(void* context);
  // 0 when the position lies beyond the data (the position is then unchanged).
  int (*setPointer)(void* context, uint64_t position);
  // Bytes copied; 0 at the end or on failure.
  uint32_t (*read)(void* context, uint8_t* destination, uint32_t count);
} PendreloMovieInput;

// Where the pictures go: width x height B,G,R pixels, top row first, owned by the caller and
// kept until the movie is closed; and the rate of the 16-bit stereo sound the caller takes.
typedef struct PendreloMovieTarget {
  uint8_t* picture;
  int32_t width;
  int32_t height;
  int32_t soundRate;
} PendreloMovieTarget;

// Receives decoded sound: count frames of interleaved 16-bit stereo.
typedef void (*PendreloSoundSink)(void* context, const int16_t* frames, uint32_t count);

typedef struct PendreloMovieDecoder {
  uint32_t abi;         // PENDRELO_MOVIE_DECODER_ABI
  uint32_t structSize;  // sizeof(PendreloMovieDecoder) of the module's build
  // From input when it is not null, else from the file at path. Null when the data are no
  // MPEG system stream with a picture the decoder can show.
  PendreloMovie* (*open)(const PendreloMovieInput* input, const char* path,
                         const PendreloMovieTarget* target);
  void (*close)(PendreloMovie* movie);
  // Skips everything before ms; 0 when it cannot.
  int (*seek)(PendreloMovie* movie, uint64_t ms);
  // Decodes what is due up to movie time ms, and the sound a little ahead into the sink.
  void (*advance)(PendreloMovie* movie, uint64_t ms, PendreloSoundSink sink, void* sinkContext);
  int (*ended)(const PendreloMovie* movie, uint64_t ms);
  int (*failed)(const PendreloMovie* movie);
  int (*hasSound)(const PendreloMovie* movie);
  int (*soundDecoded)(const PendreloMovie* movie);
  // The movie time of the sound playing now with queuedFrames still waiting; -1 before any.
  int64_t (*soundClockMs)(const PendreloMovie* movie, uint32_t queuedFrames);
  // Whether the picture changed since the last call (and forgets it).
  int (*takePictureChanged)(PendreloMovie* movie);
  // Until the next seek or an advance to this time or later, advance does nothing at all (no
  // picture is due, nothing is decoded, no sound goes to the sink); 0 when the next one may.
  // A caller far from the decoder skips those calls.
  int64_t (*quietUntilMs)(const PendreloMovie* movie);
  // The time from which ended says yes, until the next seek or advance changes it; -1 when
  // it says no at every time until then.
  int64_t (*endsAtMs)(const PendreloMovie* movie);
  // The movie time at the end of the sound handed to the sink, in frames at the target's
  // rate; -1 before any. With pendreloSoundClockMs it gives soundClockMs without a call.
  int64_t (*soundEndFrames)(const PendreloMovie* movie);
} PendreloMovieDecoder;

// The movie time of the sound playing now when soundEndFrames is endFrames and queuedFrames
// of it still wait to be played; -1 before any.
static inline int64_t pendreloSoundClockMs(int64_t endFrames, uint32_t queuedFrames,
                                           int32_t soundRate) {
  if (endFrames < 0 || soundRate <= 0) return -1;
  return (endFrames - (int64_t)queuedFrames) * 1000 / soundRate;
}

// The module's one exported function: its decoder when it was built for abi, else null.
typedef const PendreloMovieDecoder* (*PendreloMovieDecoderEntry)(uint32_t abi);

#ifdef __cplusplus
}
#endif
