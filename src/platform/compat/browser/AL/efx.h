// The browser's OpenAL has no effects extension; its names, so that the sound backend compiles.
// The backend finds the extension missing at run time and filters in software instead.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define AL_DIRECT_FILTER 0x20005

#define AL_FILTER_TYPE 0x8001
#define AL_FILTER_NULL 0x0000
#define AL_FILTER_LOWPASS 0x0001
#define AL_LOWPASS_GAIN 0x0001
#define AL_LOWPASS_GAINHF 0x0002

typedef void (*LPALGENFILTERS)(ALsizei n, ALuint* filters);
typedef void (*LPALDELETEFILTERS)(ALsizei n, const ALuint* filters);
typedef void (*LPALFILTERI)(ALuint filter, ALenum param, ALint value);
typedef void (*LPALFILTERF)(ALuint filter, ALenum param, ALfloat value);
