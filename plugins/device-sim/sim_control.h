/* The virtual mouse's own controls, exported beside the eleven operations of plugin_abi.h by
 * libclicksmith-device-sim.so. Tests and the no-hardware demo use them to look into the mouse and
 * to act on it as a user would (press its buttons, unplug it). All are safe to call from any
 * thread, the event callback included (except where noted). Ints: non-zero means done.
 *
 * Environment variables, read once when the plug-in is first used:
 *   CLICKSMITH_SIM_PASSWORD   the scrambling password (six characters; any other length, the empty
 *                             one included: no scrambling). When unset, the Password= key of the
 *                             [Default] section of a Data.ini beside the plug-in file is used;
 *                             without that file or key, no scrambling.
 *   CLICKSMITH_SIM_UNPLUGGED  "1" (any value but "" and "0"): the mouse starts unplugged.
 *   CLICKSMITH_SIM_FIRMWARE   the firmware version as decimal "high.low", e.g. "1.5" (default 1.0).
 *   CLICKSMITH_SIM_TRACE      a file to trace every call into, as Sim_StartTrace does.
 *
 * Behaviour of the eleven operations:
 *   - Opens fail while the mouse is unplugged; unplugging closes both channels.
 *   - SetFeature/GetFeature need the feature channel open, WriteUSB the report channel; lengths
 *     must be 8 and 32. ReadUSB always fails (the mouse sends no input reports here).
 *   - SetFeature unscrambles (when keyed), checks the checksum and decodes the command into the
 *     memory; a refused report returns 0 and leaves its reason in Clicksmith_DeviceLastError.
 *   - A data report fills the table the last feature report announced, 32 bytes at a time; the
 *     table changes only once all its pieces arrived. Any other feature report drops an
 *     unfinished table (counted in abandoned_transfers).
 *   - GetFeature answers the request in the buffer ([8B]: the option bytes; [80 00]: the firmware
 *     version in bytes 1 and 2), else the last [8B] or [80 00] sent with SetFeature. The read
 *     buffer's checksum is not checked; the answer carries one and is scrambled when keyed. A
 *     failed read leaves the buffer as it was.
 *   - Events go to the callback of Open_DevMonitor from a thread of the plug-in; Close_DevMonitor
 *     returns only once no callback is running (unless called from the callback). */
#ifndef CLICKSMITH_SIM_CONTROL_H
#define CLICKSMITH_SIM_CONTROL_H

#include "sim_memory.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SIM_EXPORT __attribute__((visibility("default")))
#else
#define SIM_EXPORT
#endif

/* The link as the host left it. */
typedef struct SimLink {
    int32_t plugged;
    int32_t feature_open;
    int32_t report_open;
    int32_t monitor_open;
    int32_t scrambling; /* a key is in use */
    int32_t vendor_id;  /* as given to Set_VIDPID (any ids are accepted) */
    int32_t product_id;
    uint8_t key[6];
    uint8_t reserved[2];
} SimLink;

/* Copy the memory (or the link) into *out. 0 when out is NULL. */
SIM_EXPORT int Sim_ReadMemory(SimMemory* out);
SIM_EXPORT int Sim_ReadLink(SimLink* out);
/* Factory memory and zero counters; keeps the firmware version, the link and the key. The factory
 * state: option bytes 12 34 0C 40 56 78, button mode 1, rate code 1, DPI stage 1 of 4, every
 * table and value 0. */
SIM_EXPORT void Sim_ResetMemory(void);
/* Use this password from now on; NULL goes back to the environment / Data.ini one. Returns 1 when
 * scrambling is now on, 0 when off. */
SIM_EXPORT int Sim_SetPassword(const char* password);

/* The user acts on the mouse. Each updates the memory and posts the data message of
 * Open_DevMonitor (1325): wParam 0x0700 / lParam stage 1..8 (stage 0: the next stage after the
 * current one, wrapping at the stage count); 0x0500 / the rate value 1..8; 0x0800 / mode 1 or 2.
 * They fail while unplugged or for values out of range. */
SIM_EXPORT int Sim_PressDpiButton(int stage);
SIM_EXPORT int Sim_ChangeRate(int value);
SIM_EXPORT int Sim_ChangeMode(int mode);
/* Post the state message (1326) with 0 / 1 and close / allow the channels. 0 when already so. */
SIM_EXPORT int Sim_Unplug(void);
SIM_EXPORT int Sim_PlugIn(void);
/* Post any message as the device would (to test a host against odd events). 0 without a monitor. */
SIM_EXPORT int Sim_PostEvent(int msg, intptr_t wParam, intptr_t lParam);
/* Wait until every posted event was delivered. Returns at once when called from the callback. */
SIM_EXPORT void Sim_FlushEvents(void);

/* The n-th report call from now (SetFeature, GetFeature or WriteUSB; 1 = the next) fails with
 * "injected failure" and reaches nothing. 0 cancels. */
SIM_EXPORT int Sim_FailReport(int n);
/* 0..255 each. */
SIM_EXPORT int Sim_SetFirmwareVersion(int high, int low);
/* Write one line per operation call and per control that acts on the mouse into the file
 * (truncated; reads of the memory, the link and the last error are not traced), bytes in hex:
 *   SetFeature 02 02 00 00 00 00 00 FB = 1
 *   GetFeature 8B 00 00 00 00 00 00 74 -> 8B 12 34 0C 40 56 78 14 = 1
 *   WriteUSB <32 bytes> = 0 (data report without an announced table)
 * Feature bytes are shown unscrambled. Stopping closes the file. */
SIM_EXPORT int Sim_StartTrace(const char* path);
SIM_EXPORT int Sim_StopTrace(void);

#ifdef __cplusplus
}
#endif

#endif
