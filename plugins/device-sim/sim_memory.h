/* The virtual mouse's memory: everything the configuration reports set, what it answers, and
 * what it counted. One plain struct without pointers, so tests and tools can read it whole
 * (Sim_ReadMemory in sim_control.h). Values are kept as they travel in the reports. */
#ifndef CLICKSMITH_SIM_MEMORY_H
#define CLICKSMITH_SIM_MEMORY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_BUTTONS 32
#define SIM_DPI_STAGES 8
#define SIM_MACRO_SLOTS 3
#define SIM_PATTERN_BLOCKS 6 /* block ids 5..10: two per pattern */
#define SIM_BLOCK_BYTES 128
#define SIM_FIRST_PATTERN_BLOCK 5

/* Bits of SimMemory.tables_written: which data tables arrived complete since the last reset. */
#define SIM_TABLE_CYCLE_COLORS 0x0001u
#define SIM_TABLE_DPI_COLORS 0x0002u
#define SIM_TABLE_COLOR_LIST 0x0004u
#define SIM_TABLE_DPI 0x0008u
#define SIM_TABLE_BUTTONS_1 0x0010u                                       /* buttons 0..15 */
#define SIM_TABLE_BUTTONS_2 0x0020u                                       /* buttons 16..31 */
#define SIM_TABLE_MACRO(slot) (0x0040u << ((slot)-1))                     /* slot 1..3 */
#define SIM_TABLE_PATTERN(id) (0x0200u << ((id)-SIM_FIRST_PATTERN_BLOCK)) /* id 5..10 */

typedef struct SimCounters {
    uint32_t feature_reports;     /* SetFeature calls that reached the mouse */
    uint32_t feature_reads;       /* GetFeature calls that reached the mouse */
    uint32_t data_reports;        /* WriteUSB calls that reached the mouse */
    uint32_t bad_checksums;       /* feature reports whose eight bytes do not add up to 0xFF */
    uint32_t unknown_commands;    /* feature reports or reads with a command the mouse lacks */
    uint32_t bad_parameters;      /* known command, parameter out of range or stray byte set */
    uint32_t unannounced_data;    /* data reports with no announced table to fill */
    uint32_t abandoned_transfers; /* announced tables left incomplete by another command */
    uint32_t prepare_requests;    /* [83], sent before the option bytes are read */
} SimCounters;

typedef struct SimMemory {
    uint8_t option[6];       /* bytes 1..6 of the answer to [8B]; set by [03 ...] */
    uint8_t button_mode;     /* 1 office, 2 game ([02 m]) */
    uint8_t rate_code;       /* 1, 2, 4 or 8 as in [01 r]; device-side changes may hold 1..8 */
    uint8_t dpi_stage;       /* current stage 1..8 ([0B s], the DPI button) */
    uint8_t dpi_stage_count; /* 1..8 ([11 n 08]) */
    uint8_t dpi[SIM_DPI_STAGES];
    uint8_t light_color[3]; /* red, green, blue ([0C r g b]) */
    uint8_t light_mode;     /* [0D mode p2 p3] */
    uint8_t light_p2;
    uint8_t light_p3;
    uint8_t cycle_colors[SIM_DPI_STAGES][3]; /* [10 00 18] */
    uint8_t dpi_colors[SIM_DPI_STAGES][3];   /* [10 01 18] */
    uint8_t buttons[SIM_BUTTONS][4];         /* [12 k 40], k = 1: buttons 0..15, 2: 16..31 */
    uint8_t macros[SIM_MACRO_SLOTS][SIM_BLOCK_BYTES];      /* [13 s 80], s = 1..3 */
    uint8_t patterns[SIM_PATTERN_BLOCKS][SIM_BLOCK_BYTES]; /* [13 id 80], id = 5..10 */
    uint8_t color_list[12];                                /* [10 03 0C] */
    uint8_t lift_off_code;                                 /* [04 lift response] */
    uint8_t key_response;
    uint8_t high_dpi_mask; /* [07 00 mask] */
    uint8_t firmware_high; /* answer to [80 00], bytes 1 and 2 */
    uint8_t firmware_low;
    uint8_t reserved[3];
    uint32_t commits;        /* [08 AA CC EE] received */
    uint32_t tables_written; /* SIM_TABLE_* bits */
    SimCounters counters;
} SimMemory;

#ifdef __cplusplus
}

#include <cstddef>
static_assert(offsetof(SimMemory, button_mode) == 6);
static_assert(offsetof(SimMemory, dpi) == 10);
static_assert(offsetof(SimMemory, light_color) == 18);
static_assert(offsetof(SimMemory, cycle_colors) == 24);
static_assert(offsetof(SimMemory, dpi_colors) == 48);
static_assert(offsetof(SimMemory, buttons) == 72);
static_assert(offsetof(SimMemory, macros) == 200);
static_assert(offsetof(SimMemory, patterns) == 584);
static_assert(offsetof(SimMemory, color_list) == 1352);
static_assert(offsetof(SimMemory, lift_off_code) == 1364);
static_assert(offsetof(SimMemory, firmware_high) == 1367);
static_assert(offsetof(SimMemory, commits) == 1372);
static_assert(offsetof(SimMemory, counters) == 1380);
static_assert(sizeof(SimCounters) == 36);
static_assert(sizeof(SimMemory) == 1416);
#endif

#endif
