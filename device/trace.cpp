/*
 * Writes each device call that an UploadObserver sees as one text line on a stream, with report
 * bytes as lower-case hex. Every call writes straight to the stream, so lines appear in call
 * order.
 */
#include "device/trace.h"

namespace clicksmith {

std::string HexBytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High nibble first, so 0xA5 becomes "a5".
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

void TraceWriter::EndLine(int result) {
    // Zero is the channel's failure result, as in ReportIo.
    if (result == 0)
        out_ << " failed";
    out_ << '\n';
}

void TraceWriter::OnSetFeature(const FeatureReport& plain, const std::optional<FeatureReport>& wire,
                               int result) {
    out_ << "set " << HexBytes(plain);
    if (wire)
        out_ << " wire " << HexBytes(*wire);
    EndLine(result);
}

void TraceWriter::OnGetFeature(const FeatureReport& plainRequest, const FeatureReport& plainAnswer,
                               int result) {
    out_ << "get " << HexBytes(plainRequest) << " -> " << HexBytes(plainAnswer);
    EndLine(result);
}

void TraceWriter::OnWriteUSB(const DataReport& data, int result) {
    out_ << "write " << HexBytes(data);
    EndLine(result);
}

// Pauses have no result, so their lines never carry " failed".
void TraceWriter::OnPause(int ms) {
    out_ << "sleep " << ms << '\n';
}

void TraceWriter::OnPointer(std::string_view name, std::span<const int> values) {
    out_ << "pointer " << name;
    for (int v : values)
        out_ << ' ' << v;
    out_ << '\n';
}

} // namespace clicksmith
