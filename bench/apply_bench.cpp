// Two costs of an apply:
// - the wall time of a whole upload (three macros, three recoil patterns) through the apply worker
//   to the virtual mouse with real pauses, as a ratio to the pauses the protocol asked for
//   (goal <= 1.03: the upload adds next to nothing to the mouse's own gaps);
// - the UI thread's time to post an apply (a copy of the profile and a queue push), as a ratio
//   to 1 ms (goal < 1).
// The virtual mouse is loaded from this program's folder, where the build puts the plug-ins.

#include "config/device_description.h"
#include "config/records.h"
#include "device/apply_worker.h"
#include "device/device_library.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

using namespace clicksmith;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMacroFunction = 22;
constexpr int kGunFunction = 121;

class RecordingSleeper : public Pauser {
public:
    void Pause(int ms) override {
        asked.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    long AskedMs() const { return std::accumulate(asked.begin(), asked.end(), 0L); }
    std::vector<int> asked; // worker thread only while a job runs
};

// The same pauses slept one after the other with nothing between: what the system's sleeps
// alone cost on this machine, its load included.
double SleepsAloneMs(const std::vector<int>& pauses) {
    const auto start = Clock::now();
    for (int ms : pauses)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

ProfileRecord FullProfile() {
    ProfileRecord p{};
    p.dpi_stage_count = 4;
    for (int i = 0; i < kDpiStageCount; ++i) {
        p.dpi_stage_value[i] = 8 * (i + 1);
        p.dpi_stage_enabled[i] = 1;
    }
    for (int b = 0; b < 3; ++b) {
        ButtonRecord& macro = p.buttons[3 + b];
        macro.function = kMacroFunction;
        macro.loop_count = 1;
        macro.entry_count = 20;
        for (int a = 0; a < 20; ++a) {
            const MacroAction action{
                0, uint8_t(4 + a / 2), uint8_t(a % 2 ? kRelease : kPress), 0, 30, 0, 0, 0};
            std::memcpy(macro.macro_actions + a * sizeof action, &action, sizeof action);
        }

        ButtonRecord& gun = p.buttons[16 + 3 + b];
        gun.function = kGunFunction;
        gun.entry_count = kMaxGunBullets;
        for (int i = 0; i < kMaxGunBullets; ++i) {
            const GunBullet bullet{i % 3, 2 + i % 4, {0, 0}, 90};
            std::memcpy(gun.gun_data + i * sizeof bullet, &bullet, sizeof bullet);
        }
        gun.gun_color = Color{0xFF, 0x40, 0x00, 0};
    }
    return p;
}

QString ProgramFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QDir::currentPath() : QString::fromStdString(exe.parent_path().string());
}

} // namespace

int main() {
    const QString path =
        QDir(ProgramFolder()).filePath(QStringLiteral("libclicksmith-device-sim.so"));
    DeviceLibrary mouse(path);
    if (!mouse.isLoaded()) {
        std::fprintf(stderr, "the virtual mouse is needed: %s\n", qPrintable(path));
        return 1;
    }
    if (auto setPassword = reinterpret_cast<int (*)(const char*)>(mouse.resolve("Sim_SetPassword")))
        setPassword(""); // the default description has no key
    DeviceDescription description;
    description.sensor = 3335;
    description.distance = 1;
    for (auto& button : description.buttons)
        button.assignable = 1;
    mouse.Set_VIDPID(description.vendor_id, description.product_id);
    mouse.Open_FeatureDevice();
    if (!mouse.Open_ReportDevice()) {
        std::fprintf(stderr, "the virtual mouse did not open: %s\n", qPrintable(mouse.lastError()));
        return 1;
    }

    const ProfileRecord profile = FullProfile();
    UnchangedPointer pointer;

    // Whole uploads with real pauses.
    {
        RecordingSleeper pauser;
        std::promise<void>* ended = nullptr;
        ApplyWorker worker({description, mouse, pauser, pointer, nullptr,
                            [] {
                                return true;
                            }},
                           profile, [&](const ApplyWorker::Done&) { ended->set_value(); });
        double best = 0;
        for (int run = 0; run < 5; ++run) {
            std::promise<void> end;
            ended = &end;
            pauser.asked.clear();
            const auto start = Clock::now();
            worker.PostApply(profile);
            end.get_future().wait();
            const double wall =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const double ratio = wall / double(pauser.AskedMs());
            const double alone = SleepsAloneMs(pauser.asked) / double(pauser.AskedMs());
            best = run == 0 ? ratio : std::min(best, ratio);
            std::printf("apply %d: %.1f ms for %zu pauses of %ld ms: ratio %.4f (the sleeps "
                        "alone: %.4f)\n",
                        run + 1, wall, pauser.asked.size(), pauser.AskedMs(), ratio, alone);
        }
        std::printf("apply wall time / pauses, best of 5: %.4f (goal <= 1.03) %s\n", best,
                    best <= 1.03 ? "ok" : "OVER");
    }

    // Posting, as the UI thread does it; the jobs themselves run without a mouse or pauses.
    {
        NoPause pauser;
        ApplyWorker worker({description, mouse, pauser, pointer, nullptr,
                            [] {
                                return false;
                            }},
                           profile, nullptr);
        constexpr int kPosts = 2000;
        std::vector<double> us;
        us.reserve(kPosts);
        for (int i = 0; i < kPosts; ++i) {
            const auto start = Clock::now();
            worker.PostApply(profile);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        std::sort(us.begin(), us.end());
        const double median = us[us.size() / 2];
        const double p99 = us[us.size() * 99 / 100];
        std::printf("post: median %.1f us, 99th %.1f us, max %.1f us\n", median, p99, us.back());
        std::printf("post time / 1 ms: median %.4f, 99th %.4f (goal < 1) %s\n", median / 1000.0,
                    p99 / 1000.0, p99 < 1000.0 ? "ok" : "OVER");
    }
    return 0;
}
