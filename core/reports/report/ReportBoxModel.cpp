/*
 * Turns a report verdict into the texts, ring states, buttons and links of the box shown to the
 * viewer. build() is the centre: ringsOf() and sentence() decide whether there is a box at all,
 * supportLine() packs the measurements into one compact line, and shareLink() wraps that line and
 * the sentence into a message link. All inputs, including the time and zone offset, come in as
 * arguments, so equal arguments describe the same box. The komfort form leaves out the time, the
 * support line, the links and the further test.
 */
#include "core/reports/report/ReportBoxModel.h"

#include "core/health/speed/SpeedNumber.h"
#include "core/net/UrlCoding.h"
#include "core/reports/report/CredentialLinkTexts.h"
#include "core/reports/text/PlaceholderText.h"
#include "core/reports/text/ReportClockText.h"
#include "core/reports/report/ReportMoreTexts.h"
#include "core/reports/report/ReportOffTexts.h"
#include "core/reports/text/ReportTexts.h"
#include "core/reports/status/StatusLineTexts.h"

#include <cmath>
#include <limits>

namespace ondrel {

namespace {

constexpr std::string_view DOT = " \u00B7 ";

// ⌊x + 0.5⌋, clamped into 64 bits; not a number gives 0.
int64_t roundHalfUp(double x) {
    const double r = std::floor(x + 0.5);
    // NaN and the limits are checked before the cast, because converting a double that does not
    // fit into int64_t is undefined. Halves go upwards, so 2.5 gives 3 and -2.5 gives -2.
    if (std::isnan(r)) return 0;
    if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

std::string orNull(const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : "null";
}

std::string linkPart(const ReportInput& in) {
    std::string part;
    switch (in.transport) {
    case ReportTransport::WIFI:
        switch (in.wifi.band()) {
        case WifiBand::B24:
            part = "W2";
            break;
        case WifiBand::B5:
            part = "W5";
            break;
        case WifiBand::B6:
            part = "W6";
            break;
        case WifiBand::UNKNOWN:
            part = "W?";
            break;
        }
        if (in.wifi.rssiDbm) part += " " + std::to_string(*in.wifi.rssiDbm);
        break;
    case ReportTransport::LAN:
        part = "E";
        break;
    case ReportTransport::OTHER:
        part = "M";
        break;
    }
    // Stands outside the switch, so a positive link rate is added for every transport, whereas the
    // signal strength appears for Wi-Fi only. Wi-Fi on 5 GHz with -61 dBm and 433 Mbit/s gives "W5
    // -61 L433".
    if (in.wifi.linkMbps && *in.wifi.linkMbps > 0) part += " L" + std::to_string(*in.wifi.linkMbps);
    return part;
}

std::string gatewayPart(const ReportInput& in) {
    if (!in.gateway || !in.gateway->known) return "G-";
    const GatewayRtt::Result& g = *in.gateway;
    // Loss is a fraction here and is printed as a whole percentage: 0.05 becomes "x5". A missing
    // percentile is written as "null", so the slash still separates two fields.
    return "G" + orNull(g.p50Ms) + "/" + orNull(g.p95Ms) + " x" + std::to_string(roundHalfUp(g.loss * 100));
}

std::string connectPart(const ReportInput& in) {
    // The loaded time decides whether there is anything to print. 45 ms alone gives "C-/45", and
    // with 20 ms idle it gives "C20/45"; an idle time alone gives "C-".
    if (!in.cLoadedMs) return "C-";
    if (!in.cIdleMs) return "C-/" + std::to_string(*in.cLoadedMs);
    return "C" + std::to_string(*in.cIdleMs) + "/" + std::to_string(*in.cLoadedMs);
}

std::string_view kindCode(ReportKind kind) {
    switch (kind) {
    case ReportKind::V1A:
    case ReportKind::V1B:
    case ReportKind::V2:
        return "U";
    case ReportKind::V3:
        return "I";
    case ReportKind::V4:
        return "A";
    case ReportKind::V0:
    case ReportKind::V5:
        return "?";
    }
    return "?";
}

std::string shareLink(std::string_view shareHost, const std::string& support, const std::string& sentence) {
    // Form encoding writes a space as "+", which is replaced by "%20" so that it also reads as a
    // space outside form data. A real plus sign is already "%2B" by then and is not touched.
    const std::string encoded =
        placeholder::replaceAll(net::formEncoded(support + "\n" + sentence), "+", "%20");
    return "https://" + std::string(shareHost) + "/?text=" + encoded;
}

} // namespace

std::string_view ReportBoxModel::name(Ring ring) {
    switch (ring) {
    case Ring::OK:
        return "OK";
    case Ring::BAD:
        return "BAD";
    case Ring::UNKNOWN:
        return "UNKNOWN";
    }
    return "UNKNOWN";
}

// The result is held between 1 and 99, so neither 0 nor 100 percent is shown: 0.004 gives 1 and
// 0.996 gives 99. Turkish puts the sign first, Hungarian leaves out the space, and other codes, or
// none, use the spaced form.
std::string ReportBoxModel::pct(std::optional<std::string_view> lang, double fraction) {
    int64_t n = roundHalfUp(fraction * 100);
    if (n < 2) n = 1;
    if (n > 99) n = 99;
    const std::string digits = std::to_string(n);
    if (lang == "tr") return "%" + digits;
    if (lang == "hu") return digits + "%";
    return digits + " %";
}

// The array follows the order of the labels in build(): home network, internet, then provider or
// list. Rings beyond the bad one stay UNKNOWN.
std::optional<std::array<ReportBoxModel::Ring, 3>> ReportBoxModel::ringsOf(ReportKind kind) {
    switch (kind) {
    case ReportKind::V1A:
    case ReportKind::V1B:
        return std::array{Ring::BAD, Ring::UNKNOWN, Ring::UNKNOWN};
    case ReportKind::V2:
    case ReportKind::V3:
        return std::array{Ring::OK, Ring::BAD, Ring::UNKNOWN};
    case ReportKind::V4:
        return std::array{Ring::OK, Ring::OK, Ring::BAD};
    case ReportKind::V0:
    case ReportKind::V5:
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns no text for V0 and V5, the same kinds for which ringsOf() returns no rings. A kind added
// later must be handled in both, since build() needs both results.
std::optional<std::string> ReportBoxModel::sentence(ReportKind kind, const std::optional<ReportInput>& input,
                                                    std::optional<std::string_view> lang, bool komfort,
                                                    bool dealerPath) {
    const ReportL& L = ReportTexts::of(lang);
    switch (kind) {
    case ReportKind::V1A:
        return L.v1a;
    case ReportKind::V1B:
        return komfort ? L.v1bK : L.v1b;
    case ReportKind::V2:
        return L.v2;
    case ReportKind::V3:
        if (komfort || !input) return L.v3k;
        // The share of the usual rate takes precedence over the absolute rate. A `q` of 0.42 fills
        // in "42 %" for German; without `q`, a rate of 7.6 fills in "8 Mbit/s". With neither, the
        // sentence without a number is used.
        if (input->q) return placeholder::replaceAll(L.v3p, "{p}", pct(lang, *input->q));
        if (input->lineMbps) {
            int64_t n = roundHalfUp(*input->lineMbps);
            // A rate of 0.3 rounds to 0 and is raised to 1, so the sentence does not claim 0
            // Mbit/s.
            if (n < 2) n = 1;
            return placeholder::replaceAll(L.v3m, "{m}", std::to_string(n) + " Mbit/s");
        }
        return L.v3k;
    case ReportKind::V4:
        return dealerPath ? L.v4 : L.v4s;
    case ReportKind::V0:
    case ReportKind::V5:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string ReportBoxModel::supportLine(ReportKind kind, const ReportInput& in, int64_t nowWallMs,
                                        int64_t zoneOffsetMs) {
    std::string line = "SP4";
    line += DOT;
    line += formatLocalTime("dd.MM. HH:mm", nowWallMs, zoneOffsetMs);
    // The order of this list is the order in the printed line. A missing measurement still leaves
    // its letter with a dash, such as "H-", so the number of parts stays the same.
    for (const std::string& part :
         {linkPart(in), gatewayPart(in), connectPart(in),
          in.lineMbps ? "H" + std::to_string(roundHalfUp(*in.lineMbps)) : "H-",
          in.deliveryMedian ? "S" + SpeedNumber::javaFixed(*in.deliveryMedian, 2) : std::string("S-")}) {
        line += DOT;
        line += part;
    }
    line += DOT;
    line += "K" + std::to_string(in.trigger.clusterCount) + " V" + std::to_string(in.trigger.channelCount);
    line += DOT;
    line += "\u2192";
    line += kindCode(kind);
    return line;
}

std::optional<ReportBoxModel::Box>
ReportBoxModel::build(ReportKind kind, const std::optional<ReportInput>& input,
                      std::optional<std::string_view> lang, bool komfort, bool dealerPath, bool touch,
                      int64_t nowWallMs, int64_t zoneOffsetMs, bool t2Allowed, std::string_view shareHost) {
    const auto rings = ringsOf(kind);
    const auto text = sentence(kind, input, lang, komfort, dealerPath);
    // The text tables are read only after this check, so both optionals can be dereferenced below.
    if (!rings || !text) return std::nullopt;
    const ReportL& L = ReportTexts::of(lang);
    const StatusLineL& S = StatusLineTexts::of(lang);
    const ReportOffL& O = ReportOffTexts::of(lang);
    const ReportMoreL& M = ReportMoreTexts::of(lang);
    const CredentialLinkL& C = CredentialLinkTexts::of(lang);

    Box box;
    box.kind = kind;
    box.rings = *rings;
    box.sentence = *text;
    box.labels = {S.network, S.internet, dealerPath ? S.provider : L.list};
    box.title = L.title;
    if (!komfort) {
        box.title += DOT;
        box.title += formatLocalTime("HH:mm", nowWallMs, zoneOffsetMs);
        if (input) {
            box.support = supportLine(kind, *input, nowWallMs, zoneOffsetMs);
            if (dealerPath && kind == ReportKind::V4) {
                // The support line has just been set above, so it can be dereferenced. Touch
                // devices get the link as a button, others get the same link as a QR code.
                const std::string link = shareLink(shareHost, *box.support, box.sentence);
                if (touch) {
                    box.dealerButton = C.whatsapp;
                    box.dealerUrl = link;
                } else {
                    box.qrText = link;
                    box.qrHint = C.whatsapp;
                }
            } else if (!dealerPath && (kind == ReportKind::V3 || kind == ReportKind::V4) && !touch) {
                // Without a dealer path the code holds the plain support line and no link. On a
                // touch device this case adds neither a code nor a button.
                box.qrText = box.support;
                box.qrHint = L.photo;
            }
        }
    }
    box.komfort = komfort;
    box.offButton = O.btn;
    box.offTitle = O.title;
    box.offBody = komfort ? O.bodyK : O.body;
    // The further test needs the input as well as permission, so a box built without measurements
    // does not offer it.
    if (t2Allowed && !komfort && input) {
        box.moreButton = M.btn;
        box.moreBusy = M.busy;
    }
    return box;
}

} // namespace ondrel
