/*
 * Scores a link by ruling out bad states first and then lowering a score through a chain of caps.
 * Repeated stalls, a low and falling buffer or too little headroom give 0 at once. Otherwise
 * capacity against the contract and the usual capacity sets the score, and headroom, latency, a
 * single stall or a missing capacity figure may lower it. The reason names the rule that last set
 * the score, so the order of the checks decides what is reported.
 */
#include "core/health/link/LinkScale.h"

#include "core/base/NumberText.h"
#include "core/health/link/LinkColors.h"
#include "core/health/link/LinkHealthConst.h"
#include "core/health/speed/SpeedNumber.h"
#include "core/text/Ascii.h"
#include "core/text/Trim.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ondrel::LinkScale {

namespace {

using C = LinkHealthConst;

std::optional<double> ratio(std::optional<double> top, std::optional<double> bottom) {
    if (top && bottom && *bottom > 0) return *top / *bottom;
    return std::nullopt;
}

bool atLeast(std::optional<double> v, double limit) {
    return v && *v >= limit;
}

} // namespace

double mapQ(double v) {
    if (!(v > 0.3)) return 0;
    if (v >= 0.9) return 1.0;
    if (v >= 0.8) return 0.75 + (v - 0.8) * 0.25 / 0.1;
    if (v >= 0.5) return 0.25 + (v - 0.5) * 0.5 / 0.3;
    return (v - 0.3) * 0.25 / 0.2;
}

double mapH(double h) {
    if (h >= C::H_COMFORT) return 1.0;
    // 1.7 gives 0.25 + 0.3 * 0.75 / 0.6 = 0.625. Below 1.4 the line runs on under 0.25, but
    // evaluate settles such headroom before it calls this.
    return 0.25 + (h - C::H_RISK) * 0.75 / (C::H_COMFORT - C::H_RISK);
}

LinkResult evaluate(const LinkInputs& in) {
    LinkResult result;
    result.h = ratio(in.cBar, in.rNeed);
    result.q = ratio(in.cBar, in.baseline);
    const std::optional<double> h = result.h;
    const std::optional<double> q = result.q;

    // The ratios are already filled in, so a gray result still carries them.
    if (!in.hasData || in.sincePlayMs < C::GRAY_FIRST_MS) {
        result.x = 0;
        result.hex = std::string(LinkColors::GRAY);
        result.gray = true;
        result.reason = "gray";
        return result;
    }

    double x = 0;
    std::string reason;
    if (in.stalls10min >= 2) {
        reason = "stalls";
    } else if (in.bufferS && *in.bufferS < C::T_LOW_S && in.bufferFalling) {
        reason = "buffer";
    } else if (h && *h < C::H_RISK) {
        reason = "headroom";
    } else {
        // Stays 1 with neither contract nor baseline to compare with, so unknown figures cost
        // nothing here.
        double s = 1.0;
        if (in.cBar && in.contract && *in.contract > 0) {
            s = mapQ(*in.cBar / *in.contract);
            // Capacity 40, contract 100 and baseline 50 give mapQ(0.4) = 0.125 and mapQ(0.8) =
            // 0.75, mixed to 0.4375.
            if (q) s = (1 - C::CONTRACT_WEIGHT) * mapQ(*q) + C::CONTRACT_WEIGHT * s;
        } else if (q) {
            s = mapQ(*q);
        }
        if (s < 1) {
            x = s;
            reason = "q";
        } else {
            x = 1.0;
            reason = "ok";
        }
        if (h && x > mapH(*h)) {
            x = mapH(*h);
            reason = "h";
        }
        if (x > C::LATENCY_CAP_X &&
            (atLeast(in.rttRatio, C::LATENCY_RATIO) || atLeast(in.jitterRatio, C::LATENCY_RATIO))) {
            x = C::LATENCY_CAP_X;
            reason = "latency";
        } else if (in.stalls10min == 1 && x > C::LATENCY_CAP_X) {
            x = C::LATENCY_CAP_X;
            reason = "stall";
        }
        // Without a capacity figure only a calm start earns a full score.
        if (!in.cBar) {
            // A score already held at 0.5 by latency or a stall keeps its reason, as the
            // comparison below is strict.
            const double cap = in.stalls10min == 0 && in.bufferStableOrFull ? 1.0 : 0.5;
            if (x > cap) {
                x = cap;
                reason = "cold";
            }
        }
    }
    result.x = x;
    result.reason = reason;
    result.hex = LinkColors::hex(x);
    return result;
}

std::optional<double> parseContract(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    std::string s(text::trimWhitespace(*text));
    std::replace(s.begin(), s.end(), ',', '.');
    // Hexadecimal, infinite and not-a-number spellings that a number parser would accept.
    for (std::string_view refused : {"inf", "nan", "x"})
        if (text::containsIgnoringAsciiCase(s, refused)) return std::nullopt;
    // A type suffix as programmers write numbers ("100f", "2.5d").
    if (s.size() > 1 && std::string_view("fFdD").find(s.back()) != std::string_view::npos) {
        // isdigit is undefined for negative char values, hence the unsigned one; the size check
        // above ensures that a second-last character exists.
        const unsigned char before = static_cast<unsigned char>(s[s.size() - 2]);
        if (std::isdigit(before) || before == '.') s.pop_back();
    }
    const std::optional<double> value = numtext::readDouble(s);
    if (value && *value > 0) return value;
    return std::nullopt;
}

std::string formatMbps(double mbps, char decimalSep) {
    return SpeedNumber::format(mbps, decimalSep);
}

} // namespace ondrel::LinkScale
