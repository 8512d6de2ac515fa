// The browser's OpenAL ships only the core headers. The extensions the sound backend asks for by
// name at run time (float samples, HRTF, loopback rendering, disconnection) are declared here so
// that it compiles; where the browser lacks one, the backend's run-time check takes the other path.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011

#define ALC_CONNECTED 0x313
#define ALC_HRTF_SOFT 0x1992

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice* device, ALCsizei frequency, ALCenum channels,
                                                        ALCenum type);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
