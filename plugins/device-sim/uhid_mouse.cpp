// clicksmith-uhid-mouse: the virtual mouse's own decoder behind /dev/uhid, so that the kernel's
// hidraw, hidapi and the hid plug-in sit between the utility and the mouse, as with hardware.
//
//   clicksmith-uhid-mouse [--layout vendor|pointer|nofeature] [--password KEY] [--vid HEX] [--pid
//   HEX]
//                         [--firmware H.L] [--trace FILE]
//
// The mouse shows the model's ids and one of two report descriptors: "vendor", a vendor
// collection without report ids (8-byte feature, 32-byte output and 8-byte input report), or
// "pointer", a pointer collection with a decoy 8-byte feature and 32-byte output report and the
// vendor collection (feature 0x20, output and input 0x21), all on one node, or "nofeature", the
// vendor collection without its feature report (a model the plug-in cannot configure). Like a
// mouse on USB it
// never sees the bytes a host leaves in its read buffer: a feature read is answered from the
// request taken before it, and a read without one fails.
//
// Commands on standard input, one a line; "ok" or "error: ..." on standard output for each:
//   dpi N | rate N | mode N     the mouse's own buttons: its memory changes and it reports it
//   pointer BUTTONS X Y         a pointer input report ("pointer" layout)
//   unplug | plug               destroys and creates the device; the memory stays, as in flash
//   dump FILE                   the memory as text (sim_memory_text.h)
//   trace FILE                  the trace goes on in FILE, from an empty file
//   quit                        (also at the end of the input)
// The trace has one line per report the host sent, with the milliseconds since the start:
//   <ms> set <plain 16 hex>  <ms> write <64 hex>  <ms> get -> <plain 16 hex>
// and " refused: <why>" after a report the mouse refused.

#include "sim_memory_text.h"
#include "sim_model.h"
#include "sim_scramble.h"

#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace clicksmith::sim {
namespace {

struct Layout {
    const char* name;
    std::vector<std::uint8_t> descriptor;
    std::uint8_t featureId; // 0: the node numbers no reports
    std::uint8_t dataId;
};

// Kept byte for byte equal to tests/hid/data/vendor_8_32.hex, pointer_and_vendor.hex and
// vendor_data_only.hex.
const Layout kLayouts[] = {
    {"vendor",
     {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
      0x00, 0x75, 0x08, 0x09, 0x02, 0x95, 0x08, 0xB1, 0x02, 0x09, 0x03,
      0x95, 0x20, 0x91, 0x02, 0x09, 0x04, 0x95, 0x08, 0x81, 0x02, 0xC0},
     0,
     0},
    {"pointer",
     {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
      0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
      0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
      0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0x15, 0x00, 0x26, 0xFF, 0x00,
      0x75, 0x08, 0x85, 0x02, 0x09, 0x01, 0x95, 0x08, 0xB1, 0x02, 0x85, 0x03, 0x09, 0x01,
      0x95, 0x20, 0x91, 0x02, 0xC0, 0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
      0x26, 0xFF, 0x00, 0x75, 0x08, 0x85, 0x20, 0x09, 0x02, 0x95, 0x08, 0xB1, 0x02, 0x85,
      0x21, 0x09, 0x03, 0x95, 0x20, 0x91, 0x02, 0x09, 0x04, 0x95, 0x08, 0x81, 0x02, 0xC0},
     0x20,
     0x21},
    {"nofeature",
     {0x06, 0x02, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
      0x95, 0x20, 0x09, 0x03, 0x91, 0x02, 0x95, 0x08, 0x09, 0x04, 0x81, 0x02, 0xC0},
     0,
     0},
};

constexpr std::uint8_t kPointerId = 0x01;
constexpr std::size_t kFeatureBytes = 8;
constexpr std::size_t kEventBytes = 8;

struct Options {
    const Layout* layout = &kLayouts[0];
    std::optional<ScrambleKey> key;
    unsigned vendorId = 0x04D9;
    unsigned productId = 0xA09F;
    int firmwareHigh = 1;
    int firmwareLow = 0;
    std::string tracePath;
};

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char two[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}

class UhidMouse {
public:
    explicit UhidMouse(Options options) : options_(std::move(options)) {
        model_.setFirmwareVersion(std::uint8_t(options_.firmwareHigh),
                                  std::uint8_t(options_.firmwareLow));
        if (!options_.tracePath.empty()) {
            trace_ = std::fopen(options_.tracePath.c_str(), "w");
        }
    }
    ~UhidMouse() {
        destroy();
        if (fd_ >= 0) {
            close(fd_);
        }
        if (trace_ != nullptr) {
            std::fclose(trace_);
        }
    }
    UhidMouse(const UhidMouse&) = delete;
    UhidMouse& operator=(const UhidMouse&) = delete;

    bool open(std::string& error) {
        fd_ = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            error = std::string("cannot open /dev/uhid: ") + std::strerror(errno) +
                    (errno == ENOENT ? " (load the uhid module)" : "");
            return false;
        }
        return create(error);
    }

    int fd() const { return fd_; }

    bool create(std::string& error) {
        if (created_) {
            error = "already plugged in";
            return false;
        }
        uhid_event ev{};
        ev.type = UHID_CREATE2;
        auto& c = ev.u.create2;
        std::snprintf(reinterpret_cast<char*>(c.name), sizeof c.name, "Clicksmith virtual mouse");
        std::snprintf(reinterpret_cast<char*>(c.phys), sizeof c.phys, "clicksmith-uhid");
        const std::vector<std::uint8_t>& rd = options_.layout->descriptor;
        std::memcpy(c.rd_data, rd.data(), rd.size());
        c.rd_size = std::uint16_t(rd.size());
        c.bus = BUS_USB;
        c.vendor = options_.vendorId;
        c.product = options_.productId;
        if (!send(ev, error)) {
            return false;
        }
        created_ = true;
        return true;
    }

    void destroy() {
        if (!created_) {
            return;
        }
        uhid_event ev{};
        ev.type = UHID_DESTROY;
        std::string ignored;
        send(ev, ignored);
        created_ = false;
        model_.unplugged();
    }

    // One event from the kernel; false when the device cannot go on.
    bool handleKernel(std::string& error) {
        uhid_event ev{};
        const ssize_t got = read(fd_, &ev, sizeof ev);
        if (got < 0) {
            error = std::string("reading /dev/uhid: ") + std::strerror(errno);
            return errno == EINTR || errno == EAGAIN;
        }
        switch (ev.type) {
        case UHID_SET_REPORT:
            return setReport(ev.u.set_report, error);
        case UHID_GET_REPORT:
            return getReport(ev.u.get_report, error);
        case UHID_OUTPUT:
            output(ev.u.output);
            return true;
        default:
            return true; // start, stop, open, close
        }
    }

    std::string command(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        int a = 0;
        int b = 0;
        int c = 0;
        std::string error;
        if (word == "dpi" && in >> a && a >= 1 && a <= SIM_DPI_STAGES) {
            model_.setDpiStage(std::uint8_t(a));
            return event(0x07, a);
        }
        if (word == "rate" && in >> a && a >= 1 && a <= 8) {
            model_.setRateCode(std::uint8_t(a));
            return event(0x05, a);
        }
        if (word == "mode" && in >> a && (a == 1 || a == 2)) {
            model_.setButtonMode(std::uint8_t(a));
            return event(0x08, a);
        }
        if (word == "pointer" && in >> a >> b >> c) {
            if (options_.layout->featureId == 0) {
                return "error: this layout has no pointer";
            }
            return input({kPointerId, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)});
        }
        if (word == "unplug") {
            if (!created_) {
                return "error: already unplugged";
            }
            destroy();
            return "ok";
        }
        if (word == "plug") {
            return create(error) ? "ok" : "error: " + error;
        }
        if (word == "trace" && in >> word) {
            std::FILE* file = std::fopen(word.c_str(), "w");
            if (file == nullptr) {
                return "error: cannot write " + word;
            }
            if (trace_ != nullptr) {
                std::fclose(trace_);
            }
            trace_ = file;
            return "ok";
        }
        if (word == "dump" && in >> word) {
            std::ofstream out(word);
            out << memoryText(model_.memory());
            return out ? "ok" : "error: cannot write " + word;
        }
        return "error: unknown command \"" + line + "\"";
    }

private:
    bool send(const uhid_event& ev, std::string& error) {
        if (write(fd_, &ev, sizeof ev) != static_cast<ssize_t>(sizeof ev)) {
            error = std::string("writing /dev/uhid: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    void trace(const std::string& line) {
        if (trace_ == nullptr) {
            return;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start_)
                            .count();
        std::fprintf(trace_, "%lld %s\n", static_cast<long long>(ms), line.c_str());
        std::fflush(trace_);
    }

    // A report as the kernel hands it over: its id first, always (0 when the node numbers none).
    bool setReport(const uhid_set_report_req& req, std::string& error) {
        std::string why;
        Report8 plain{};
        if (req.rtype != UHID_FEATURE_REPORT || req.rnum != options_.layout->featureId ||
            req.size != 1 + kFeatureBytes) {
            why = "no feature report " + std::to_string(req.rnum) + " of " +
                  std::to_string(int(req.size) - 1) + " bytes";
        } else {
            std::memcpy(plain.data(), req.data + 1, kFeatureBytes);
            if (options_.key) {
                unscramble(plain, *options_.key);
            }
            model_.featureReport(plain, why);
        }
        trace("set " + hex(plain.data(), plain.size()) + (why.empty() ? "" : " refused: " + why));
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = req.id;
        reply.u.set_report_reply.err = why.empty() ? 0 : EIO;
        return send(reply, error);
    }

    bool getReport(const uhid_get_report_req& req, std::string& error) {
        std::string why;
        Report8 answer{};
        if (req.rtype != UHID_FEATURE_REPORT || req.rnum != options_.layout->featureId) {
            why = "no feature report " + std::to_string(req.rnum);
        } else if (model_.answer(answer, why)) {
            why.clear();
        }
        trace("get -> " + hex(answer.data(), answer.size()) +
              (why.empty() ? "" : " refused: " + why));
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        auto& r = reply.u.get_report_reply;
        r.id = req.id;
        if (why.empty()) {
            if (options_.key) {
                scramble(answer, *options_.key);
            }
            r.data[0] = req.rnum;
            std::memcpy(r.data + 1, answer.data(), answer.size());
            r.size = 1 + kFeatureBytes;
        } else {
            r.err = EIO;
        }
        return send(reply, error);
    }

    void output(const uhid_output_req& req) {
        // An output report has no answer: a refused one is lost, as on USB.
        std::string why;
        const std::size_t bytes = SimModel::kDataReportBytes;
        std::uint8_t data[SimModel::kDataReportBytes] = {};
        if (req.rtype != UHID_OUTPUT_REPORT || req.size != 1 + bytes ||
            req.data[0] != options_.layout->dataId) {
            why = "no output report " + std::to_string(req.size > 0 ? req.data[0] : 0) + " of " +
                  std::to_string(int(req.size) - 1) + " bytes";
        } else {
            std::memcpy(data, req.data + 1, bytes);
            model_.dataReport(std::span<const std::uint8_t, SimModel::kDataReportBytes>(data), why);
        }
        trace("write " + hex(data, bytes) + (why.empty() ? "" : " refused: " + why));
    }

    std::string event(std::uint8_t group, int value) {
        // [id, when the node numbers its reports] group value, then zeros to the report's size.
        std::vector<std::uint8_t> report(kEventBytes + 1, 0);
        std::size_t at = 0;
        if (options_.layout->featureId != 0) {
            report[at++] = options_.layout->dataId;
        } else {
            report.pop_back();
        }
        report[at] = group;
        report[at + 1] = std::uint8_t(value);
        return input(report);
    }

    std::string input(const std::vector<std::uint8_t>& report) {
        if (!created_) {
            return "error: unplugged";
        }
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        std::memcpy(ev.u.input2.data, report.data(), report.size());
        ev.u.input2.size = std::uint16_t(report.size());
        std::string error;
        return send(ev, error) ? "ok" : "error: " + error;
    }

    Options options_;
    SimModel model_;
    int fd_ = -1;
    bool created_ = false;
    std::FILE* trace_ = nullptr;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int usage(const std::string& message) {
    std::cerr
        << "clicksmith-uhid-mouse: " << message
        << "\nUsage: clicksmith-uhid-mouse [--layout vendor|pointer|nofeature] [--password KEY] "
           "[--vid HEX] [--pid HEX] [--firmware H.L] [--trace FILE]\n";
    return 1;
}

std::optional<unsigned> parseHex(const char* text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value > 0xFFFF) {
        return std::nullopt;
    }
    return unsigned(value);
}

int run(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage(arg + " needs a value");
        }
        const char* value = argv[++i];
        if (arg == "--layout") {
            options.layout = nullptr;
            for (const Layout& l : kLayouts) {
                if (l.name == std::string(value)) {
                    options.layout = &l;
                }
            }
            if (options.layout == nullptr) {
                return usage(std::string("no layout ") + value);
            }
        } else if (arg == "--password") {
            options.key = keyFromPassword(value);
        } else if (arg == "--vid" || arg == "--pid") {
            const auto id = parseHex(value);
            if (!id) {
                return usage(arg + " takes up to four hex digits");
            }
            (arg == "--vid" ? options.vendorId : options.productId) = *id;
        } else if (arg == "--firmware") {
            if (std::sscanf(value, "%d.%d", &options.firmwareHigh, &options.firmwareLow) != 2) {
                return usage("--firmware takes H.L");
            }
        } else if (arg == "--trace") {
            options.tracePath = value;
        } else {
            return usage("unknown option " + arg);
        }
    }

    UhidMouse mouse(options);
    std::string error;
    if (!mouse.open(error)) {
        std::cerr << "clicksmith-uhid-mouse: " << error << "\n";
        return 2;
    }
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{mouse.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::cerr << "clicksmith-uhid-mouse: poll: " << std::strerror(errno) << "\n";
            return 2;
        }
        if (fds[0].revents & POLLIN) {
            if (!mouse.handleKernel(error)) {
                std::cerr << "clicksmith-uhid-mouse: " << error << "\n";
                return 2;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                return 0; // the end of the commands
            }
            pending.append(buffer, std::size_t(got));
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (line == "quit") {
                    return 0;
                }
                if (!line.empty()) {
                    std::cout << mouse.command(line) << std::endl;
                }
            }
        }
    }
}

} // namespace
} // namespace clicksmith::sim

int main(int argc, char** argv) {
    return clicksmith::sim::run(argc, argv);
}
