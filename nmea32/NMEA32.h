#ifndef NMEA32_H
#define NMEA32_H
/* NMEA32: the GPS receiver library. It reads NMEA 0183 sentences from a serial port (or plays
 * back a recorded file), keeps the latest position and posts a message to hooked windows for
 * every new one. Plain C interface; every function may be called from the GUI thread while the
 * library's reader thread runs.
 *
 * COM port numbers name devices by one rule:
 *   1 to 99     /dev/ttyS<n-1>     (COM1 is /dev/ttyS0)
 *   100 to 199  /dev/ttyUSB<n-100> (USB serial adapters)
 *   200 to 299  /dev/ttyACM<n-200> (receivers that are USB modems)
 *   0 and 300 to 999 name no device.
 * The environment variable TALVORA_NMEA32_DEVICE, when set, is the device of every port number
 * but 0 (for tests: the far end of a pseudo-terminal).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(NMEA32_BUILD)
#define NMEA32_API __attribute__((visibility("default")))
#else
#define NMEA32_API
#endif

/* The port settings, in this order. */
typedef struct NmeaPortSettings {
    int32_t sentences; /* 1 GGA only, 2 RMC only, 3 both */
    int32_t comPort;   /* see the rule above */
    int32_t baudRate;  /* 110 to 115200; 14400 and 28800 cannot be set here */
    uint8_t dataBits;  /* 5 to 8 */
    uint8_t parity;    /* 0 none, 1 even, 2 odd, 3 mark, 4 space */
    uint8_t stopBits;  /* 0 one, 1 one and a half (cannot be set here), 2 two */
} NmeaPortSettings;

typedef struct GpsHookRequest {
    uint32_t window;  /* a message window's id (Platform::RegisterMessageWindow) */
    uint32_t message; /* posted for every new position */
} GpsHookRequest;

/* The position record: at byte 36 the latitude, at byte 48 the longitude, each a 32-bit whole
 * degrees followed by a double of minutes (unaligned); both parts carry the sign. The library
 * fills exactly NMEA32_POSITION_RECORD_SIZE bytes. */
#define NMEA32_POSITION_RECORD_SIZE 76
#define NMEA32_LATITUDE_OFFSET 36
#define NMEA32_LONGITUDE_OFFSET 48

typedef struct NmeaPlayState {
    int32_t recording;
    int32_t playing;
    int32_t speed; /* 0 to 3: 1x, 2x, 4x, 8x */
} NmeaPlayState;

/* Starts the library; non-zero on success. */
NMEA32_API int32_t wglInstall(void);
/* Stops it when the last installation ends: the reader stops, the port, the recording and the
 * playback close. */
NMEA32_API void wglUnInstall(int32_t flag);
/* Posts request->message to request->window for every new position; the hook's id, 0 on failure
 * (not installed, no window). */
NMEA32_API uint32_t wglHookPosition(const GpsHookRequest* request);
NMEA32_API void wglDeHook(uint32_t hook);
/* Fills NMEA32_POSITION_RECORD_SIZE bytes with the latest position (zeros before the first). */
NMEA32_API void wglGetPosData(uint8_t* record, int32_t flag);
/* 0 when it stored the latest GGA altitude in metres; non-zero when there is none. */
NMEA32_API int32_t nmeaGetHeight(float* height);

/* Opens the port with the settings, replacing the open one; non-zero on success. Settings the
 * serial driver cannot make fail. */
NMEA32_API int32_t nmeaSetComPort(const NmeaPortSettings* settings);
/* The settings in use; non-zero when the record was filled. */
NMEA32_API int32_t nmeaGetComPort(NmeaPortSettings* settings);
/* Writes every byte received from the port into the file; an empty path (or null) stops. */
NMEA32_API int32_t nmeaSetRecordFile(const char* path);
/* Plays the file's sentences as if received, paced by their time stamps; an empty path (or null)
 * stops. */
NMEA32_API int32_t nmeaSetPlayFile(const char* path);
/* 0 to 3: 1x, 2x, 4x, 8x. */
NMEA32_API int32_t nmeaSetPlaySpeed(int32_t speed);
NMEA32_API int32_t nmeaGetState(NmeaPlayState* state);

#ifdef __cplusplus
}
#endif

#endif
