#pragma once

// Recording stand-ins for the device channel, the pauses and the pointer settings.

#include "device/device_io.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace clicksmith::testing {

// Records every report as it reaches the wire; fails the SetFeature calls whose 0-based numbers
// are in `failingSets`. `answer` plays the mouse for GetFeature: it may change the buffer.
class FakeChannel : public DeviceChannel {
public:
    int SetFeature(FeatureReport& wire) override {
        sets.push_back(wire);
        const bool fails = failingSets.count(int(sets.size()) - 1) != 0;
        if (fails)
            error = QStringLiteral("set %1 refused").arg(sets.size() - 1);
        return fails ? 0 : 1;
    }
    int GetFeature(FeatureReport& wire) override {
        gets.push_back(wire);
        if (answer)
            answer(wire);
        return getResult;
    }
    int WriteUSB(DataReport& data) override {
        writes.push_back(data);
        if (writeResult == 0)
            error = QStringLiteral("write %1 refused").arg(writes.size() - 1);
        return writeResult;
    }
    QString lastError() const override { return error; }

    std::vector<FeatureReport> sets;
    std::vector<FeatureReport> gets;
    std::vector<DataReport> writes;
    std::set<int> failingSets;
    std::function<void(FeatureReport&)> answer;
    int getResult = 1;
    int writeResult = 1;
    QString error; // the reason given for the last failure
};

class FakePauser : public Pauser {
public:
    void Pause(int ms) override { pauses.push_back(ms); }
    std::vector<int> pauses;
};

class FakePointer : public PointerSettings {
public:
    void SetDoubleClickTime(int ms) override { calls.push_back("double_click " + Str(ms)); }
    void SetMouseAcceleration(int a, int b, int c) override {
        calls.push_back("acceleration " + Str(a) + " " + Str(b) + " " + Str(c));
    }
    void SetPointerSpeed(int speed) override { calls.push_back("speed " + Str(speed)); }
    void SetWheelScrollLines(int lines) override { calls.push_back("wheel " + Str(lines)); }
    std::vector<std::string> calls;

private:
    static std::string Str(int v) { return std::to_string(v); }
};

} // namespace clicksmith::testing
