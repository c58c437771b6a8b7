/*
 * Gathers the SimDeviceOptions for the plug-in from environment variables and, for the password,
 * from an INI file in the plug-in's directory. readIniString scans the file line by line with
 * case-insensitive name matching. optionsFromEnvironment calls it only when no password variable
 * is set and a directory is known. Malformed firmware text is reported on stderr and the defaults
 * are kept.
 */
#include "sim_environment.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace clicksmith::sim {
namespace {

std::string_view trim(std::string_view s) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!s.empty() && space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Names match regardless of ASCII case and must have equal length, so "default" matches "Default"
// but "Def" does not.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Accepts only a whole decimal number from 0 to 255: "07" gives 7, while "", " 7", "+7", "7x" and
// "256" give nullopt.
std::optional<int> parseByte(std::string_view s) {
    int value = -1;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0 || value > 255) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::string> readIniString(const std::string& path, std::string_view section,
                                         std::string_view key) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::string line;
    bool inSection = false;
    bool first = true;
    while (std::getline(in, line)) {
        std::string_view text = line;
        // A UTF-8 byte order mark is stripped from the first line only, so a section header at the
        // very top is still recognized.
        if (first && text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        first = false;
        text = trim(text);
        if (text.empty() || text.front() == ';') {
            continue;
        }
        if (text.front() == '[') {
            const std::size_t close = text.find(']');
            // A header without a closing bracket ends the current section without starting one;
            // key lines before any header never match.
            inSection = close != std::string_view::npos &&
                        sameName(trim(text.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t eq = text.find('=');
        // Lines without '=' are skipped, and both sides are trimmed, so "Password = x" matches and
        // yields "x".
        if (inSection && eq != std::string_view::npos && sameName(trim(text.substr(0, eq)), key)) {
            return std::string(trim(text.substr(eq + 1)));
        }
    }
    return std::nullopt;
}

SimDeviceOptions optionsFromEnvironment(const std::string& pluginDir) {
    SimDeviceOptions options;
    // A set password variable wins over Data.ini, even when it is empty.
    if (const char* password = std::getenv("CLICKSMITH_SIM_PASSWORD")) {
        options.password = password;
    } else if (!pluginDir.empty()) {
        options.password = readIniString(pluginDir + "/Data.ini", "Default", "Password");
    }
    if (const char* unplugged = std::getenv("CLICKSMITH_SIM_UNPLUGGED")) {
        // The mouse starts plugged only when the variable is empty or "0"; any other value, such
        // as "1" or "yes", starts it unplugged.
        options.plugged = *unplugged == '\0' || std::string_view(unplugged) == "0";
    }
    if (const char* firmware = std::getenv("CLICKSMITH_SIM_FIRMWARE")) {
        const std::string_view text = firmware;
        const std::size_t dot = text.find('.');
        // "1.20" gives high 1 and low 20. "1" has no dot, and in "1.300" the low part is out of
        // range, so both keep the defaults.
        const auto high = parseByte(text.substr(0, dot));
        const auto low =
            dot == std::string_view::npos ? std::nullopt : parseByte(text.substr(dot + 1));
        if (high && low) {
            options.firmwareHigh = static_cast<std::uint8_t>(*high);
            options.firmwareLow = static_cast<std::uint8_t>(*low);
        } else {
            std::fprintf(stderr,
                         "clicksmith-device-sim: CLICKSMITH_SIM_FIRMWARE=\"%s\" is not "
                         "high.low (0..255 each); keeping %d.%d\n",
                         firmware, options.firmwareHigh, options.firmwareLow);
        }
    }
    if (const char* trace = std::getenv("CLICKSMITH_SIM_TRACE")) {
        options.tracePath = trace;
    }
    return options;
}

} // namespace clicksmith::sim
