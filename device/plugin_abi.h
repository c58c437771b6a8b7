/* The C interface of a device-access plug-in (a shared object loaded with dlopen).
 *
 * Eleven operations move the mouse's 8-byte feature reports and 32-byte data reports and report
 * device events; all take and return 32-bit ints, and a non-zero result means success. Instead of a
 * window handle, Open_DevMonitor takes a callback and its target; the plug-in calls it from any
 * thread with message 1325 (device data event: wParam = the event code's high 16 bits, lParam =
 * its low 16 bits) and 1326 (wParam 1 arrival, 0 removal).
 *
 * A plug-in's state is private; Clicksmith_DeviceLastError gives the text of its last failure.
 * Plug-ins must accept calls from two threads (the UI thread and the apply worker). */
#ifndef CLICKSMITH_DEVICE_PLUGIN_ABI_H
#define CLICKSMITH_DEVICE_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CLICKSMITH_DEVICE_ABI_VERSION 1

typedef void (*ClicksmithPostFn)(void* target, int msg, intptr_t wParam, intptr_t lParam);

#if defined(__GNUC__)
#define CLICKSMITH_EXPORT __attribute__((visibility("default")))
#else
#define CLICKSMITH_EXPORT
#endif

CLICKSMITH_EXPORT int Clicksmith_DeviceAbiVersion(void);
CLICKSMITH_EXPORT const char* Clicksmith_DeviceLastError(void);

CLICKSMITH_EXPORT int Set_VIDPID(int vendorId, int productId);
CLICKSMITH_EXPORT int Open_DevMonitor(ClicksmithPostFn post, void* target, int dataMsg,
                                      int stateMsg);
CLICKSMITH_EXPORT int Close_DevMonitor(void);
CLICKSMITH_EXPORT int Open_FeatureDevice(void);
CLICKSMITH_EXPORT int Close_FeatureDevice(void);
CLICKSMITH_EXPORT int SetFeature(unsigned char* report, int length);
CLICKSMITH_EXPORT int GetFeature(unsigned char* report, int length);
CLICKSMITH_EXPORT int Open_ReportDevice(void);
CLICKSMITH_EXPORT int Close_ReportDevice(void);
CLICKSMITH_EXPORT int WriteUSB(unsigned char* report, int length);
CLICKSMITH_EXPORT int ReadUSB(unsigned char* report, int length);

#ifdef __cplusplus
}
#endif

#endif
