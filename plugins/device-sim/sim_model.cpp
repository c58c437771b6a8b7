/*
 * Checks plain feature reports, applies settings directly and announces tables for later data
 * reports. Rejected reports leave the memory untouched and bump one of the counters, with a reason
 * in `error`. A table is kept in a staging buffer across data reports and copied into the memory
 * only when its announced size is reached. Any accepted-checksum feature report drops an
 * unfinished table and a pending read. So a table's data reports must follow its announcement
 * directly, and a read must follow its request.
 */
#include "sim_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace clicksmith::sim {
namespace {

// Only the low byte is shown, so a checksum sum of 0x2FE prints as 0xFE.
std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// How many parameter bytes each command uses; the others up to byte 6 must be zero. -1: unknown.
int parameterCount(std::uint8_t command) {
    switch (command) {
    case 0x83:
    case 0x8B:
    case 0x80:
        return 0;
    case 0x01:
    case 0x02:
    case 0x0B:
        return 1;
    case 0x04:
    case 0x07:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
        return 2;
    case 0x08:
    case 0x0C:
    case 0x0D:
        return 3;
    case 0x03:
        return 6;
    default:
        return -1;
    }
}

// The value-initialised struct leaves every table, the counters, commits and tables_written at
// zero; the firmware version defaults to 1.0.
SimMemory factoryMemory() {
    SimMemory m{};
    // Distinct values, with a bit beside the lift-off bit set in byte 3, so a host that moves or
    // clears the wrong option bits shows it.
    const std::uint8_t option[6] = {0x12, 0x34, 0x0C, 0x40, 0x56, 0x78};
    std::memcpy(m.option, option, sizeof option);
    m.button_mode = 1;
    m.rate_code = 1;
    m.dpi_stage = 1;
    m.dpi_stage_count = 4;
    m.firmware_high = 1;
    m.firmware_low = 0;
    return m;
}

} // namespace

SimModel::SimModel() : mem_(factoryMemory()) {}

// The counters are zeroed too, and a table left unfinished here is not counted as abandoned
// because dropTransfer is not used.
void SimModel::reset() {
    const std::uint8_t high = mem_.firmware_high;
    const std::uint8_t low = mem_.firmware_low;
    mem_ = factoryMemory();
    mem_.firmware_high = high;
    mem_.firmware_low = low;
    transfer_ = Transfer{};
    pendingRead_ = 0;
}

void SimModel::setFirmwareVersion(std::uint8_t high, std::uint8_t low) {
    mem_.firmware_high = high;
    mem_.firmware_low = low;
}

// Returns false so callers can refuse with a single return statement.
bool SimModel::refuse(std::uint32_t& counter, std::string& error, std::string text) {
    ++counter;
    error = std::move(text);
    return false;
}

// Counts an abandonment only when a table was actually announced; clearing also resets the filled
// count and the staged bytes.
void SimModel::dropTransfer() {
    if (transfer_.target != nullptr) {
        ++mem_.counters.abandoned_transfers;
    }
    transfer_ = Transfer{};
}

bool SimModel::featureReport(const Report8& r, std::string& error) {
    SimCounters& count = mem_.counters;
    ++count.feature_reports;
    // A report with a bad checksum is refused before anything is dropped, so an announced table or
    // a pending read survives it.
    if (!checksumValid(r)) {
        unsigned sum = 0;
        for (std::uint8_t b : r) {
            sum += b;
        }
        return refuse(count.bad_checksums, error,
                      "bad checksum: the report adds up to " + hex(sum) + ", not 0xFF");
    }
    // Whatever was announced and not yet filled is lost once another command arrives, and so is
    // a read request: a read answers only the request taken just before it.
    dropTransfer();
    pendingRead_ = 0;

    const std::uint8_t command = r[0];
    const int used = parameterCount(command);
    if (used < 0) {
        return refuse(count.unknown_commands, error, "unknown command " + hex(command));
    }
    // Bytes after the used parameters up to byte 6 must be zero; byte 7 is the checksum. For [02
    // m], bytes 2 to 6 are checked.
    for (int i = used + 1; i < 7; ++i) {
        if (r[static_cast<std::size_t>(i)] != 0) {
            return refuse(count.bad_parameters, error,
                          "command " + hex(command) + ": byte " + std::to_string(i) +
                              " should be 0, is " + hex(r[static_cast<std::size_t>(i)]));
        }
    }
    // Reports a refused parameter under the bad_parameters counter, prefixed with the command.
    const auto bad = [&](const std::string& what) {
        return refuse(count.bad_parameters, error, "command " + hex(command) + ": " + what);
    };

    switch (command) {
    case 0x83:
        ++count.prepare_requests;
        pendingRead_ = 0x8B; // the next read gets the option bytes
        return true;
    // The request itself is only remembered here; answer() builds the reply.
    case 0x8B:
    case 0x80:
        pendingRead_ = command;
        return true;
    case 0x03:
        // [03] uses all six parameter bytes, so the stray-byte check above never applies to it.
        std::copy(r.begin() + 1, r.begin() + 7, mem_.option);
        return true;
    case 0x02:
        if (r[1] != 1 && r[1] != 2) {
            return bad("button mode " + hex(r[1]) + " is not 1 or 2");
        }
        mem_.button_mode = r[1];
        return true;
    case 0x01:
        if (r[1] != 1 && r[1] != 2 && r[1] != 4 && r[1] != 8) {
            return bad("report rate code " + hex(r[1]) + " is not 1, 2, 4 or 8");
        }
        mem_.rate_code = r[1];
        return true;
    case 0x0B:
        if (r[1] < 1 || r[1] > SIM_DPI_STAGES) {
            return bad("DPI stage " + std::to_string(r[1]) + " is not 1..8");
        }
        mem_.dpi_stage = r[1];
        return true;
    case 0x0C:
        std::copy(r.begin() + 1, r.begin() + 4, mem_.light_color);
        return true;
    case 0x0D:
        mem_.light_mode = r[1];
        mem_.light_p2 = r[2];
        mem_.light_p3 = r[3];
        return true;
    case 0x04:
        mem_.lift_off_code = r[1];
        mem_.key_response = r[2];
        return true;
    case 0x07:
        if (r[1] != 0) {
            return bad("byte 1 should be 0, is " + hex(r[1]));
        }
        mem_.high_dpi_mask = r[2];
        return true;
    // A commit only counts; it changes no setting.
    case 0x08:
        if (r[1] != 0xAA || r[2] != 0xCC || r[3] != 0xEE) {
            return bad("the marker is not AA CC EE");
        }
        ++mem_.commits;
        return true;
    default:
        // Only 0x10 to 0x13 reach here, since parameterCount already refused every other command
        // outside this switch.
        return announce(r, error);
    }
}

// Picks the destination table from r[1] and then requires r[2] to equal its size. Examples are [10
// 00 18], 24 bytes = 8 stages × 3 colours, and [12 02 40], 16 buttons × 4 = 64 bytes starting at
// button 16. Also [13 07 80] selects patterns[2] and bit 0x0200 << 2 = 0x0800.
bool SimModel::announce(const Report8& r, std::string& error) {
    const std::uint8_t command = r[0];
    Transfer t;
    std::string problem = "no such table";
    switch (command) {
    case 0x10:
        if (r[1] == 0) {
            t = {&mem_.cycle_colors[0][0], SIM_TABLE_CYCLE_COLORS, sizeof mem_.cycle_colors};
        } else if (r[1] == 1) {
            t = {&mem_.dpi_colors[0][0], SIM_TABLE_DPI_COLORS, sizeof mem_.dpi_colors};
        } else if (r[1] == 3) {
            t = {mem_.color_list, SIM_TABLE_COLOR_LIST, sizeof mem_.color_list};
        }
        break;
    case 0x11:
        if (r[1] >= 1 && r[1] <= SIM_DPI_STAGES) {
            t = {mem_.dpi, SIM_TABLE_DPI, sizeof mem_.dpi};
            // The stage count is held until the table arrives whole, so a broken DPI transfer
            // leaves dpi_stage_count unchanged.
            t.stageCount = r[1];
        } else {
            problem = "stage count " + std::to_string(r[1]) + " is not 1..8";
        }
        break;
    case 0x12:
        if (r[1] == 1 || r[1] == 2) {
            const std::size_t half = SIM_BUTTONS / 2;
            t = {&mem_.buttons[half * (r[1] - 1u)][0],
                 r[1] == 1 ? SIM_TABLE_BUTTONS_1 : SIM_TABLE_BUTTONS_2, half * 4};
        }
        break;
    case 0x13:
        if (r[1] >= 1 && r[1] <= SIM_MACRO_SLOTS) {
            t = {mem_.macros[r[1] - 1], SIM_TABLE_MACRO(r[1]), SIM_BLOCK_BYTES};
        } else if (r[1] >= SIM_FIRST_PATTERN_BLOCK &&
                   r[1] < SIM_FIRST_PATTERN_BLOCK + SIM_PATTERN_BLOCKS) {
            t = {mem_.patterns[r[1] - SIM_FIRST_PATTERN_BLOCK], SIM_TABLE_PATTERN(r[1]),
                 SIM_BLOCK_BYTES};
        }
        break;
    default:
        break;
    }
    const std::string what = "command " + hex(command) + " " + hex(r[1]) + ": ";
    if (t.target == nullptr) {
        // No transfer remains after a refusal here, because featureReport already dropped the
        // previous one.
        return refuse(mem_.counters.bad_parameters, error, what + problem);
    }
    if (r[2] != t.size) {
        return refuse(mem_.counters.bad_parameters, error,
                      what + "announces " + std::to_string(r[2]) + " bytes, the table has " +
                          std::to_string(t.size));
    }
    transfer_ = t;
    return true;
}

// A table is filled by whole 32-byte reports. The 24-byte colour tables take one report, the
// 12-byte colour list one and a 128-byte block four. Data reports do not clear a pending read.
bool SimModel::dataReport(std::span<const std::uint8_t, kDataReportBytes> data,
                          std::string& error) {
    ++mem_.counters.data_reports;
    Transfer& t = transfer_;
    if (t.target == nullptr) {
        return refuse(mem_.counters.unannounced_data, error,
                      "data report without an announced table");
    }
    // Bytes past the end of the table in the last piece are ignored; the staging buffer holds 128
    // bytes, the largest table.
    const std::size_t piece = std::min(data.size(), t.size - t.filled);
    std::copy_n(data.begin(), piece, t.staged.begin() + static_cast<std::ptrdiff_t>(t.filled));
    t.filled += piece;
    if (t.filled == t.size) {
        // The table changes only once it arrived whole.
        std::copy_n(t.staged.begin(), t.size, t.target);
        mem_.tables_written |= t.tableBit;
        if (t.stageCount != 0) {
            mem_.dpi_stage_count = static_cast<std::uint8_t>(t.stageCount);
        }
        t = Transfer{};
    }
    return true;
}

// The pending request is cleared before answering, so a second read in a row fails, as does a read
// after any other feature report. Bytes 1 to 6 carry the data and byte 7 the checksum. After [83]
// the answer starts with 0x8B.
bool SimModel::answer(Report8& report, std::string& error) {
    ++mem_.counters.feature_reads;
    // Over USB a read carries only the report id: the bytes in the host's buffer never reach the
    // mouse, so the answer can only come from the request it took before.
    const std::uint8_t request = pendingRead_;
    pendingRead_ = 0;
    Report8 out{};
    out[0] = request;
    if (request == 0x8B) {
        std::copy(std::begin(mem_.option), std::end(mem_.option), out.begin() + 1);
    } else if (request == 0x80) {
        out[1] = mem_.firmware_high;
        out[2] = mem_.firmware_low;
    } else {
        return refuse(mem_.counters.unknown_commands, error,
                      "read without a request before it: nothing to answer");
    }
    setChecksum(out);
    report = out;
    return true;
}

} // namespace clicksmith::sim
