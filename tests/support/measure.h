// Measuring sound.
#pragma once

#include "common/types.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

// One side of some stereo sound, without its constant part.
struct Wave {
    std::vector<double> samples;
    double rate;

    explicit Wave(const std::vector<s16>& stereo, size_t side = 0, double rate = 44100) : rate(rate) {
        for (size_t i = side; i < stereo.size(); i += 2) samples.push_back(stereo[i]);
        // `pitch` looks for crossings of zero and `level` squares the samples, so a constant part
        // left in would spoil both.
        const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / length();
        for (double& sample : samples) sample -= mean;
    }

    double length() const { return static_cast<double>(samples.size()); }
    double level() const {
        // The root mean square: a sine of amplitude 100 gives about 70.7.
        return std::sqrt(std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0) / length());
    }

    // The amplitude at one frequency.
    double at(double hertz) const {
        std::complex<double> sum;
        double i = 0;
        for (const double sample : samples) {
            // Fades both ends to zero, so that a tone with a broken last period spills less into
            // other frequencies. The window's mean is 1, which keeps the amplitude.
            const double window = 1 - std::cos(2 * std::numbers::pi * i / length());
            sum += std::polar(1.0, 2 * std::numbers::pi * hertz * i++ / rate) * sample * window;
        }
        // A sine of amplitude A sums to A * length / 2.
        return 2 * std::abs(sum) / length();
    }

    // Of a wave that crosses zero upwards once in each period.
    double pitch() const {
        std::vector<double> crossings;
        for (size_t i = 1; i < samples.size(); ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) crossings.push_back(static_cast<double>(i));
        }
        // Crossings at 10, 110 and 210 span two periods in 200 samples, which is 441 Hz at a rate
        // of 44100. Fewer than two crossings hold no full period and give 0.
        return crossings.size() < 2 ? 0
                                    : rate * static_cast<double>(crossings.size() - 1) /
                                          (crossings.back() - crossings.front());
    }
};

// For ratios of amplitudes, not of power: 10 gives 20 dB.
inline double decibels(double ratio) { return 20 * std::log10(ratio); }
