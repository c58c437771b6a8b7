/*
 * Walks a HID report descriptor item by item, adding up the bits of the input, output and feature
 * fields for each report id. Run steps through the bytes until the end or the first error. Step
 * decodes one short item's prefix and its little-endian data, then hands it to Main, to Global or
 * to the first-Usage tracking. Page, size, count and id live in m_globals, with a Push/Pop stack.
 * Each report keeps the page and usage of the top-level collection it first appears in. At the end
 * the bit totals are rounded up to bytes.
 */
#include "report_descriptor.h"

#include <optional>

namespace clicksmith::hid {

namespace {

// Far beyond any mouse report; it also keeps size * count from overflowing.
constexpr uint64_t kMaxReportBits = 8u * 4096u;
// Caps on the Push stack and on collection nesting bound the memory and depth for any input.
constexpr size_t kMaxPushDepth = 16;
constexpr int kMaxCollectionDepth = 64;

// The item type is bits 2-3 of the prefix byte; the tag is the high nibble.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : uint8_t {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

constexpr uint8_t kLocalUsage = 0x0;
constexpr uint8_t kLongItemPrefix = 0xFE;

struct Globals {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// The totals are 64-bit: each item adds at most 32768 * 32768 = 2^30 bits and is checked right
// after, so the sum cannot wrap.
struct ReportBits {
    uint8_t id = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint64_t input = 0;
    uint64_t output = 0;
    uint64_t feature = 0;
};

class Walker {
public:
    explicit Walker(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    DescriptorSummary Run() {
        // The walk stops at the first error, but the reports gathered so far are still copied out
        // below, so a failed summary can hold partial reports.
        while (m_pos < m_bytes.size() && m_summary.ok()) {
            Step();
        }
        if (m_summary.ok() && m_depth != 0) {
            Fail("collection not closed at the end");
        }
        for (const ReportBits& r : m_reports) {
            m_summary.reports.push_back(
                {r.id, r.usagePage, r.usage, Bytes(r.input), Bytes(r.output), Bytes(r.feature)});
        }
        return std::move(m_summary);
    }

private:
    // Rounds up, so 12 bits give 2 bytes and 0 bits give 0.
    static uint32_t Bytes(uint64_t bits) { return static_cast<uint32_t>((bits + 7) / 8); }

    void Fail(const std::string& what) {
        // Names the byte offset of the item that failed.
        m_summary.error = what + " (byte " + std::to_string(m_itemStart) + ")";
    }

    void Step() {
        m_itemStart = m_pos;
        const uint8_t prefix = m_bytes[m_pos];
        if (prefix == kLongItemPrefix) {
            // No long item tag is defined; skip its data.
            if (m_bytes.size() - m_pos < 3 || m_bytes.size() - m_pos - 3 < m_bytes[m_pos + 1]) {
                Fail("truncated long item");
                return;
            }
            m_pos += 3 + m_bytes[m_pos + 1];
            return;
        }
        // The low two bits give 0, 1, 2 or 4 data bytes; code 3 means 4.
        size_t size = prefix & 0x3;
        if (size == 3) {
            size = 4;
        }
        // m_pos is below the size here, so size - m_pos - 1 cannot underflow.
        if (m_bytes.size() - m_pos - 1 < size) {
            Fail("truncated item");
            return;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // Data bytes are little-endian: 34 12 gives 0x1234.
            value |= static_cast<uint32_t>(m_bytes[m_pos + 1 + i]) << (8 * i);
        }
        m_pos += 1 + size;
        const auto type = static_cast<ItemType>((prefix >> 2) & 0x3);
        const auto tag = static_cast<uint8_t>(prefix >> 4);
        switch (type) {
        case kMain:
            Main(tag);
            // Local items apply only up to the next main item, so the first usage is forgotten
            // after each one.
            m_firstUsage.reset();
            break;
        case kGlobal:
            Global(tag, value);
            break;
        case kLocal:
            if (tag == kLocalUsage && !m_firstUsage) {
                // A 4-byte usage carries its own page in the high half. A shorter one takes the
                // current page: page 0xFF00 with usage 0x01 gives 0xFF000001.
                m_firstUsage = size == 4 ? value : (m_globals.usagePage << 16) | (value & 0xFFFF);
            }
            break;
        case kReserved:
            Fail("reserved item type");
            break;
        }
    }

    void Main(uint8_t tag) {
        switch (tag) {
        case kInput:
        case kOutput:
        case kFeature:
            AddField(tag);
            break;
        case kCollection:
            if (m_depth == kMaxCollectionDepth) {
                Fail("collections nested too deep");
                return;
            }
            // Only a top-level collection sets the application page and usage. Without a Usage, it
            // takes the current page with usage 0.
            if (m_depth == 0) {
                const uint32_t usage = m_firstUsage.value_or(m_globals.usagePage << 16);
                m_appPage = static_cast<uint16_t>(usage >> 16);
                m_appUsage = static_cast<uint16_t>(usage & 0xFFFF);
            }
            ++m_depth;
            break;
        case kEndCollection:
            if (m_depth == 0) {
                Fail("End Collection without Collection");
                return;
            }
            --m_depth;
            break;
        default:
            Fail("unknown main item");
            break;
        }
    }

    void Global(uint8_t tag, uint32_t value) {
        switch (tag) {
        case kUsagePage:
            if (value > 0xFFFF) {
                Fail("usage page out of range");
                return;
            }
            m_globals.usagePage = value;
            break;
        case kReportSize:
            m_globals.reportSize = value;
            break;
        case kReportCount:
            m_globals.reportCount = value;
            break;
        case kReportId:
            // Id 0 stands for "unnumbered" here, and an id must fit in the report's first byte.
            if (value == 0 || value > 0xFF) {
                Fail("report id out of range");
                return;
            }
            // Together with the check in AddField, this keeps a descriptor from mixing numbered
            // and unnumbered fields in either order.
            if (m_sawUnnumberedField) {
                Fail("report id after unnumbered fields");
                return;
            }
            m_globals.reportId = static_cast<uint8_t>(value);
            m_summary.usesReportIds = true;
            break;
        case kPush:
            if (m_stack.size() == kMaxPushDepth) {
                Fail("Push nested too deep");
                return;
            }
            // Push saves a copy of all four globals; Pop restores them whole.
            m_stack.push_back(m_globals);
            break;
        case kPop:
            if (m_stack.empty()) {
                Fail("Pop without Push");
                return;
            }
            m_globals = m_stack.back();
            m_stack.pop_back();
            break;
        default:
            break; // logical and physical ranges, units: no bearing on sizes
        }
    }

    void AddField(uint8_t tag) {
        // Bounding both factors before the multiply keeps their product at or below 2^30.
        if (m_globals.reportSize > kMaxReportBits || m_globals.reportCount > kMaxReportBits) {
            Fail("report size or count out of range");
            return;
        }
        if (m_globals.reportId == 0) {
            if (m_summary.usesReportIds) {
                Fail("unnumbered field among numbered reports");
                return;
            }
            m_sawUnnumberedField = true;
        }
        // Fields with the same id add up, even across collections, in the entry made when that id
        // was first seen.
        ReportBits& report = ReportFor(m_globals.reportId);
        uint64_t& bits = tag == kInput    ? report.input
                         : tag == kOutput ? report.output
                                          : report.feature;
        bits += uint64_t{m_globals.reportSize} * m_globals.reportCount;
        if (bits > kMaxReportBits) {
            Fail("report too long");
        }
    }

    ReportBits& ReportFor(uint8_t id) {
        for (ReportBits& r : m_reports) {
            if (r.id == id) {
                return r;
            }
        }
        ReportBits r;
        r.id = id;
        // A report begun outside any collection takes the current page and usage 0.
        r.usagePage = m_depth > 0 ? m_appPage : static_cast<uint16_t>(m_globals.usagePage);
        r.usage = m_depth > 0 ? m_appUsage : 0;
        return m_reports.emplace_back(r);
    }

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    size_t m_itemStart = 0;
    DescriptorSummary m_summary;
    Globals m_globals;
    std::vector<Globals> m_stack;
    std::optional<uint32_t> m_firstUsage; // page in the high half
    int m_depth = 0;
    uint16_t m_appPage = 0;
    uint16_t m_appUsage = 0;
    bool m_sawUnnumberedField = false;
    std::vector<ReportBits> m_reports;
};

} // namespace

// A fresh Walker for each call, so calls share no state.
DescriptorSummary WalkReportDescriptor(std::span<const uint8_t> descriptor) {
    return Walker(descriptor).Run();
}

} // namespace clicksmith::hid
