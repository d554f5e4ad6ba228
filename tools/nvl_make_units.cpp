// nvl-make-units FOLDER: makes the built-in voice's unit set, the five files the synthesiser
// loads, from a small source-filter model: one glottal period through formant resonators for
// the voiced sounds, shaped noise for the voiceless ones, silence for closures and pauses.
// The voice is robotic but recognisable; a recorded or resynthesised set of the same layout
// replaces these files without code changes.
//
// Layout (all little-endian): daneshort.bin 244,870 int16 sample codes centred on 8;
// adrlong.bin 5,292 int32 first indexes; intershort.bin, dlugvdl.bin, lenvdl.bin 5,292 int16
// cross-fade counts, natural lengths and pitch periods. Unit = left × 126 + right × 3 + part.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tools/output_file.h"

namespace {

constexpr int kRate = 14000;
constexpr int kPhonemes = 42;
constexpr int kUnits = kPhonemes * kPhonemes * 3;
constexpr int kCodes = 244870;
constexpr int kCentre = 8;
constexpr int kPeriod = 117;          // samples of one glottal period (about 120 Hz)
constexpr double kVoicedPeak = 1150;  // |code - 8| stays under 1,260: 20 × 1.33 never clips
constexpr double kPi = 3.14159265358979323846;

enum class Kind { Silence, Voiced, Noise };

// The model: one row per phoneme code. Voiced rows give F1 F2 F3 (Hz), a relative level and a
// noise share (voiced fricatives); noise rows give a centre frequency and bandwidth (0: flat),
// the level, the pitch period used as the played length (>= 600 marks a fricative) and the
// stored noise length. hold is the cross-fade count of the parts near the phoneme, which sets
// its duration (periods of about 8.4 ms for voiced sounds).
struct Model {
    const char* name;
    Kind kind;
    double f1, f2, f3, level, noise;
    int hold;
    int period;
};

const Model kModel[kPhonemes] = {
    {"pause", Kind::Silence, 0, 0, 0, 0, 0, 3, 120},
    {"a", Kind::Voiced, 750, 1300, 2500, 1.0, 0, 5, kPeriod},
    {"e", Kind::Voiced, 550, 1800, 2500, 0.95, 0, 5, kPeriod},
    {"ę", Kind::Voiced, 550, 1700, 2500, 0.85, 0, 5, kPeriod},
    {"i", Kind::Voiced, 300, 2300, 3000, 0.8, 0, 5, kPeriod},
    {"o", Kind::Voiced, 500, 900, 2500, 0.95, 0, 5, kPeriod},
    {"ą", Kind::Voiced, 500, 950, 2400, 0.85, 0, 5, kPeriod},
    {"u", Kind::Voiced, 320, 750, 2400, 0.85, 0, 5, kPeriod},
    {"y", Kind::Voiced, 420, 1650, 2500, 0.85, 0, 5, kPeriod},
    {"b", Kind::Voiced, 300, 900, 2300, 0.6, 0.1, 0, kPeriod},
    {"d", Kind::Voiced, 350, 1600, 2600, 0.6, 0.15, 0, kPeriod},
    {"g", Kind::Voiced, 300, 1900, 2500, 0.6, 0.15, 0, kPeriod},
    {"unused", Kind::Silence, 0, 0, 0, 0, 0, 0, 120},
    {"dz", Kind::Voiced, 350, 1700, 2700, 0.5, 0.5, 1, kPeriod},
    {"dź", Kind::Voiced, 300, 2000, 2800, 0.5, 0.5, 1, kPeriod},
    {"dż", Kind::Voiced, 320, 1600, 2500, 0.5, 0.5, 1, kPeriod},
    {"w", Kind::Voiced, 300, 1100, 2300, 0.6, 0.2, 3, kPeriod},
    {"z", Kind::Voiced, 300, 1500, 2600, 0.5, 0.5, 3, kPeriod},
    {"ź", Kind::Voiced, 300, 1900, 2800, 0.5, 0.5, 3, kPeriod},
    {"ż", Kind::Voiced, 300, 1600, 2400, 0.5, 0.5, 3, kPeriod},
    {"p", Kind::Noise, 1200, 2000, 0, 0.25, 0, 0, 220},
    {"t", Kind::Noise, 4000, 2500, 0, 0.3, 0, 0, 220},
    {"k", Kind::Noise, 2000, 1200, 0, 0.3, 0, 0, 240},
    {"unused", Kind::Silence, 0, 0, 0, 0, 0, 0, 120},
    {"c", Kind::Noise, 5500, 2000, 0, 0.45, 0, 0, 420},
    {"ć", Kind::Noise, 4000, 1500, 0, 0.45, 0, 0, 420},
    {"cz", Kind::Noise, 2800, 1200, 0, 0.45, 0, 0, 420},
    {"f", Kind::Noise, 0, 0, 0, 0.2, 0, 0, 620},
    {"s", Kind::Noise, 5500, 2000, 0, 0.5, 0, 0, 640},
    {"ś", Kind::Noise, 4000, 1500, 0, 0.5, 0, 0, 640},
    {"sz", Kind::Noise, 2800, 1200, 0, 0.5, 0, 0, 640},
    {"h", Kind::Noise, 1500, 2500, 0, 0.3, 0, 0, 620},
    {"j", Kind::Voiced, 280, 2200, 3000, 0.7, 0, 2, kPeriod},
    {"l", Kind::Voiced, 350, 1200, 2600, 0.75, 0, 2, kPeriod},
    {"ł", Kind::Voiced, 330, 700, 2400, 0.75, 0, 2, kPeriod},
    {"r", Kind::Voiced, 450, 1300, 1800, 0.75, 0, 2, kPeriod},
    {"m", Kind::Voiced, 280, 1000, 2300, 0.6, 0, 2, kPeriod},
    {"n", Kind::Voiced, 280, 1500, 2500, 0.6, 0, 2, kPeriod},
    {"ń", Kind::Voiced, 280, 2000, 2800, 0.6, 0, 2, kPeriod},
    {"closure", Kind::Silence, 0, 0, 0, 0, 0, 2, 120},
    {"voice bar", Kind::Voiced, 200, 600, 2400, 0.25, 0, 2, kPeriod},
    {"onset", Kind::Silence, 0, 0, 0, 0, 0, 0, 120},
};

constexpr int kNoiseLength = 2400;  // stored noise per voiceless sound: several windows of it

// Deterministic noise, so every build makes the same files.
class Noise {
public:
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state & 0xFFFF) / 32768.0 - 1.0;
    }

private:
    uint32_t m_state = 0x9E3779B9u;
};

// A two-pole resonator (unity gain at DC for voicing, peak-normalised for noise).
struct Resonator {
    double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
    Resonator(double frequency, double bandwidth) {
        c = -std::exp(-2 * kPi * bandwidth / kRate);
        b = 2 * std::exp(-kPi * bandwidth / kRate) * std::cos(2 * kPi * frequency / kRate);
        a = 1 - b - c;
    }
    double step(double x) {
        double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void normalise(std::vector<double>& samples, double peak) {
    double most = 0;
    for (double s : samples)
        most = std::max(most, std::fabs(s));
    if (most > 0)
        for (double& s : samples)
            s *= peak / most;
}

// One steady period of a voiced sound with formants f1 f2 f3: a glottal pulse train through the
// resonators, run until it settles, then its last period.
std::vector<double> voicedPeriod(const Model& m, Noise& noise) {
    Resonator r1(m.f1, 70), r2(m.f2, 90), r3(m.f3, 150);
    std::vector<double> period(kPeriod);
    const int periods = 12;
    for (int p = 0; p < periods; ++p) {
        for (int i = 0; i < kPeriod; ++i) {
            // A short glottal pulse (nearly flat spectrum up to 3 kHz), so the harmonics follow the
            // formants' envelope and each formant stands out as a peak.
            double x = i == 0 ? 1.0 : (i == 1 ? 0.5 : 0.0);
            double y = r3.step(r2.step(r1.step(x)));
            if (p == periods - 1)
                period[i] = y;
        }
    }
    // Remove the pulse's DC so every period starts and ends near zero, then add the frication.
    double mean = 0;
    for (double s : period)
        mean += s;
    mean /= kPeriod;
    for (double& s : period)
        s -= mean;
    normalise(period, 1.0);
    const double noiseShare = m.noise;
    if (noiseShare > 0) {
        Resonator shape(m.f2 + 2500, 2000);
        std::vector<double> hiss(kPeriod);
        for (double& s : hiss)
            s = shape.step(noise.next());
        normalise(hiss, 1.0);
        for (int i = 0; i < kPeriod; ++i)
            period[i] = (1 - noiseShare) * period[i] + noiseShare * hiss[i];
        normalise(period, 1.0);
    }
    for (double& s : period)
        s *= m.level * kVoicedPeak;
    return period;
}

// The voiced sound half-way between a and b: the glide from one to the other.
Model midway(const Model& a, const Model& b) {
    Model m = a;
    m.f1 = (a.f1 + b.f1) / 2;
    m.f2 = (a.f2 + b.f2) / 2;
    m.f3 = (a.f3 + b.f3) / 2;
    m.level = (a.level + b.level) / 2;
    m.noise = (a.noise + b.noise) / 2;
    return m;
}

std::vector<double> noiseStretch(const Model& m, Noise& noise) {
    std::vector<double> out(kNoiseLength);
    if (m.f1 <= 0) {
        for (double& s : out)
            s = noise.next();
    } else {
        // Two passes of the resonator give a clear spectral peak at the sound's centre.
        Resonator first(m.f1, m.f2), second(m.f1, m.f2);
        for (int i = 0; i < 200; ++i)
            second.step(first.step(noise.next()));
        for (double& s : out)
            s = second.step(first.step(noise.next()));
    }
    // Scale by RMS so the sounds' loudness follows their level, not their peaks.
    double energy = 0;
    for (double s : out)
        energy += s * s;
    double rms = std::sqrt(energy / out.size());
    for (double& s : out)
        s = s / rms * m.level * 420;
    for (double& s : out)
        s = std::max(-1200.0, std::min(1200.0, s));
    return out;
}

struct Unit {
    int32_t first = 0;
    int16_t crossFade = 0, natural = 0, period = 0;
};

class UnitSet {
public:
    std::vector<int16_t> codes;
    std::vector<Unit> units = std::vector<Unit>(kUnits);

    int32_t store(const std::vector<double>& samples) {
        int32_t first = static_cast<int32_t>(codes.size());
        for (double s : samples)
            codes.push_back(static_cast<int16_t>(std::lround(s) + kCentre));
        return first;
    }
};

template <typename T>
std::vector<unsigned char> littleEndian(const std::vector<T>& values) {
    std::vector<unsigned char> bytes;
    for (T v : values) {
        auto u = static_cast<typename std::make_unsigned<T>::type>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nvl-make-units FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    Noise noise;
    UnitSet set;

    // Steady periods and noise of every phoneme, then the voiced-to-voiced transitions.
    std::vector<int32_t> steady(kPhonemes);
    std::vector<int16_t> steadyLength(kPhonemes);
    const int32_t silence = set.store(std::vector<double>(120, 0.0));
    for (int p = 0; p < kPhonemes; ++p) {
        const Model& m = kModel[p];
        if (m.kind == Kind::Voiced) {
            steady[p] = set.store(voicedPeriod(m, noise));
            steadyLength[p] = kPeriod;
        } else if (m.kind == Kind::Noise) {
            steady[p] = set.store(noiseStretch(m, noise));
            steadyLength[p] = kNoiseLength;
        } else {
            steady[p] = silence;
            steadyLength[p] = 120;
        }
    }
    std::vector<int32_t> transition(kPhonemes * kPhonemes, -1);
    for (int f = 0; f < kPhonemes; ++f) {
        for (int g = 0; g < kPhonemes; ++g) {
            const Model &a = kModel[f], &b = kModel[g];
            if (a.kind != Kind::Voiced || b.kind != Kind::Voiced || f == g)
                continue;
            transition[f * kPhonemes + g] = set.store(voicedPeriod(midway(a, b), noise));
        }
    }
    if (set.codes.size() > static_cast<std::size_t>(kCodes)) {
        std::cerr << "nvl-make-units: the model needs " << set.codes.size() << " codes, more than "
                  << kCodes << "\n";
        return 1;
    }
    set.codes.resize(kCodes, kCentre);

    auto near = [&](int p, Unit& u) {
        u.first = steady[p];
        u.natural = steadyLength[p];
        u.period = static_cast<int16_t>(kModel[p].period);
        u.crossFade = static_cast<int16_t>(kModel[p].hold);
    };
    for (int f = 0; f < kPhonemes; ++f) {
        for (int g = 0; g < kPhonemes; ++g) {
            Unit* unit = &set.units[(f * kPhonemes + g) * 3];
            near(f, unit[0]);
            near(g, unit[2]);
            const int32_t between = transition[f * kPhonemes + g];
            if (between >= 0) {
                unit[1] = Unit{between, kPeriod, kPeriod, 1};
            } else {
                // Into or out of a voiceless sound or a pause: the voiced side, else the right one.
                int side = kModel[g].kind == Kind::Voiced || kModel[f].kind != Kind::Voiced ? g : f;
                near(side, unit[1]);
                unit[1].crossFade = 0;
            }
        }
    }

    std::vector<int32_t> first;
    std::vector<int16_t> crossFade, natural, period;
    for (const Unit& u : set.units) {
        first.push_back(u.first);
        crossFade.push_back(u.crossFade);
        natural.push_back(u.natural);
        period.push_back(u.period);
    }
    // Each file is replaced whole: a run killed half-way leaves old or missing files, which the
    // next build makes again, never a truncated one it would take as current.
    const std::pair<const char*, std::vector<unsigned char>> files[] = {
        {"daneshort.bin", littleEndian(set.codes)},  {"adrlong.bin", littleEndian(first)},
        {"intershort.bin", littleEndian(crossFade)}, {"dlugvdl.bin", littleEndian(natural)},
        {"lenvdl.bin", littleEndian(period)},
    };
    for (const auto& file : files) {
        std::string error;
        if (!tools::writeOutputFile(folder + "/" + file.first,
                                    std::string(file.second.begin(), file.second.end()), error)) {
            std::cerr << "nvl-make-units: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
