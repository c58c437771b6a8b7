/*
 * Turns the hidraw nodes found for one product into a feature channel, a data channel and an event
 * channel. Each candidate's descriptor is walked once and described in the diagnosis. The
 * readable, well-formed nodes are grouped by physical device, and the first group with an 8-byte
 * feature report is picked; if no group has one, the first group with a 32-byte output report is
 * used. Within that group, Best ranks every report by the tuple from Rank. The data pick prefers
 * the feature pick's node. Events come from the first vendor input report of the data node, then
 * of the feature node.
 */
#include "interface_choice.h"

#include <cstdio>
#include <map>
#include <tuple>

namespace clicksmith::hid {

namespace {

// Pairs a candidate with its walked summary. When the descriptor could not be read, the summary
// stays default: ok, and with no reports.
struct Parsed {
    const InterfaceCandidate* candidate;
    DescriptorSummary summary;
};

struct Pick {
    const Parsed* node = nullptr;
    const ReportSizes* report = nullptr;
};

// Masks to 16 bits, so the text is always four uppercase digits (65280 -> "FF00"); eight chars
// hold that and the terminator.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string Describe(const Parsed& p) {
    std::string text = p.candidate->node.path + ": ";
    if (!p.candidate->descriptor) {
        return text + "descriptor unreadable (" + p.candidate->readError + ")";
    }
    if (!p.summary.ok()) {
        return text + "descriptor malformed (" + p.summary.error + ")";
    }
    if (p.summary.reports.empty()) {
        return text + "no reports";
    }
    std::string sep;
    for (const ReportSizes& r : p.summary.reports) {
        text += sep + "report " + std::to_string(r.id) + " page " + Hex4(r.usagePage) + " in " +
                std::to_string(r.inputBytes) + " out " + std::to_string(r.outputBytes) +
                " feature " + std::to_string(r.featureBytes);
        sep = ", ";
    }
    return text;
}

// numberedReports copies whether this node's descriptor uses report ids, so the reader knows
// whether input starts with an id byte.
Channel ChannelOf(const Parsed& p, uint8_t id) {
    return {p.candidate->node.path, id, p.summary.usesReportIds};
}

// Lower is better; see the rule in the header.
auto Rank(const Pick& pick, const Parsed* preferredNode) {
    // Tuples compare element by element, so a vendor-page report on interface 2 beats a non-vendor
    // one on interface 0. The path is compared by reference, without a copy.
    const HidNode& node = pick.node->candidate->node;
    return std::make_tuple(IsVendorUsagePage(pick.report->usagePage) ? 0 : 1,
                           pick.node == preferredNode ? 0 : 1, node.interfaceNumber,
                           std::cref(node.path), pick.report->id);
}

// Returns an empty Pick when no report of any node satisfies wanted. Strict less-than keeps the
// earlier of two reports that rank equal.
template <typename Wanted>
Pick Best(const std::vector<const Parsed*>& nodes, Wanted wanted, const Parsed* preferredNode) {
    Pick best;
    for (const Parsed* p : nodes) {
        for (const ReportSizes& r : p->summary.reports) {
            const Pick pick{p, &r};
            if (wanted(r) &&
                (best.node == nullptr || Rank(pick, preferredNode) < Rank(best, preferredNode))) {
                best = pick;
            }
        }
    }
    return best;
}

// Takes the first vendor-page report with any input part, in descriptor order; only that one is
// read as events.
const ReportSizes* VendorInput(const Parsed& p) {
    for (const ReportSizes& r : p.summary.reports) {
        if (r.inputBytes > 0 && IsVendorUsagePage(r.usagePage)) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

InterfaceChoice ChooseInterfaces(const std::vector<InterfaceCandidate>& candidates) {
    std::vector<Parsed> parsed;
    // Reserving up front means emplace_back never reallocates, so the Parsed pointers stored in
    // mice below stay valid.
    parsed.reserve(candidates.size());
    InterfaceChoice choice;
    for (const InterfaceCandidate& c : candidates) {
        Parsed& p = parsed.emplace_back(Parsed{&c, {}});
        if (c.descriptor) {
            p.summary = WalkReportDescriptor(*c.descriptor);
        }
        // Every candidate is described, failed ones included, joined with "; ".
        choice.diagnosis += (choice.diagnosis.empty() ? "" : "; ") + Describe(p);
    }

    // std::map iterates keys in sorted order, so "first mouse" means the lowest physicalDevice
    // string, not the first candidate.
    std::map<std::string, std::vector<const Parsed*>> mice;
    for (const Parsed& p : parsed) {
        if (p.candidate->descriptor && p.summary.ok()) {
            mice[p.candidate->node.physicalDevice].push_back(&p);
        }
    }
    const auto isFeature = [](const ReportSizes& r) {
        return r.featureBytes == kFeatureReportBytes;
    };
    const auto isData = [](const ReportSizes& r) {
        return r.outputBytes == kDataReportBytes;
    };

    // The first mouse with a feature channel; without one anywhere, the first with a data one.
    const std::vector<const Parsed*>* mouse = nullptr;
    for (const auto& [key, nodes] : mice) {
        if (Best(nodes, isFeature, nullptr).node != nullptr) {
            mouse = &nodes;
            break;
        }
        // A data-only mouse is kept only if no earlier one was. The loop continues, because a
        // later mouse with a feature report replaces it.
        if (mouse == nullptr && Best(nodes, isData, nullptr).node != nullptr) {
            mouse = &nodes;
        }
    }
    if (mouse == nullptr) {
        return choice;
    }

    const Pick feature = Best(*mouse, isFeature, nullptr);
    // Passing the feature node makes it win ties for data. Without a feature pick, nullptr matches
    // no node and the preference drops out.
    const Pick data = Best(*mouse, isData, feature.node);
    if (feature.node != nullptr) {
        choice.feature = ChannelOf(*feature.node, feature.report->id);
    }
    if (data.node != nullptr) {
        choice.data = ChannelOf(*data.node, data.report->id);
    }
    // The data node is tried before the feature node; the first one holding a vendor input report
    // supplies the event channel.
    for (const Pick& pick : {data, feature}) {
        if (pick.node == nullptr) {
            continue;
        }
        if (const ReportSizes* input = VendorInput(*pick.node)) {
            choice.events = ChannelOf(*pick.node, input->id);
            break;
        }
    }
    return choice;
}

} // namespace clicksmith::hid
