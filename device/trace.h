#pragma once

// The upload as text, one line per device call, for the command-line tool and the golden files:
//   set <16 hex>[ wire <16 hex>]      get <16 hex> -> <16 hex>      write <64 hex>
//   sleep <ms>                        pointer <name> <values>
// Lower-case hex of the plain bytes; " failed" ends the line of a call that did not succeed.

#include "device/device_io.h"

#include <ostream>
#include <span>
#include <string>

namespace clicksmith {

std::string HexBytes(std::span<const uint8_t> bytes);

class TraceWriter : public UploadObserver {
public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    void OnSetFeature(const FeatureReport& plain, const std::optional<FeatureReport>& wire,
                      int result) override;
    void OnGetFeature(const FeatureReport& plainRequest, const FeatureReport& plainAnswer,
                      int result) override;
    void OnWriteUSB(const DataReport& data, int result) override;
    void OnPause(int ms) override;
    void OnPointer(std::string_view name, std::span<const int> values) override;

private:
    void EndLine(int result);
    std::ostream& out_;
};

} // namespace clicksmith
