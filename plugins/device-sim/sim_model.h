// The mouse itself: decodes plain (already unscrambled) feature reports and data reports into its
// memory and answers reads. No locking, no I/O: SimDevice wraps it for the plug-in.
#pragma once

#include "sim_memory.h"
#include "sim_scramble.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace clicksmith::sim {

class SimModel {
public:
    static constexpr std::size_t kDataReportBytes = 32;

    SimModel();

    // Factory state; the firmware version stays, it belongs to the device, not its settings.
    void reset();

    // A feature report as sent (checksum included). False and a reason when it is refused.
    bool featureReport(const Report8& plain, std::string& error);
    // One 32-byte piece of the table the last feature report announced.
    bool dataReport(std::span<const std::uint8_t, kDataReportBytes> data, std::string& error);
    // A read, answered from the feature report taken just before it ([83] or [8B]: the option
    // bytes, [80 00]: the firmware version), as a mouse on USB must: the bytes of `report` never
    // reach it. `report` is replaced by the answer, checksum included; a read without such a
    // request before it fails.
    bool answer(Report8& report, std::string& error);

    const SimMemory& memory() const { return mem_; }
    void setFirmwareVersion(std::uint8_t high, std::uint8_t low);
    // State changes made on the device itself (its buttons).
    void setDpiStage(std::uint8_t stage) { mem_.dpi_stage = stage; }
    void setRateCode(std::uint8_t code) { mem_.rate_code = code; }
    void setButtonMode(std::uint8_t mode) { mem_.button_mode = mode; }
    // Power lost: an unfinished table and an unanswered request are gone.
    void unplugged() {
        dropTransfer();
        pendingRead_ = 0;
    }

private:
    struct Transfer {
        std::uint8_t* target = nullptr; // null: nothing announced
        std::uint32_t tableBit = 0;
        std::size_t size = 0;
        std::size_t filled = 0;
        int stageCount = 0; // the DPI table carries its stage count in the announcement
        std::array<std::uint8_t, SIM_BLOCK_BYTES> staged{};
    };

    bool announce(const Report8& r, std::string& error);
    bool refuse(std::uint32_t& counter, std::string& error, std::string text);
    void dropTransfer();

    SimMemory mem_{};
    Transfer transfer_;
    std::uint8_t pendingRead_ = 0; // what the next read answers: 0x8B, 0x80, or 0 for nothing
};

} // namespace clicksmith::sim
