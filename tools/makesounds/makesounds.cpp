// Makes the game's sound effects from a few lines of synthesis each, so that every byte of them
// is reproducible: wooden taps for picking, dropping and joining, a muffled bump for pushing at
// the window's edge, a short swish for turning, a gliding tone for zooming, and bell-like chimes
// for the start and for a solved puzzle, and a slow arpeggio under the credits.
//
// Every sound is shaped the same way at the end: a gentle high-pass takes out any DC offset,
// the peak is set to a level well below full scale, and raised-cosine fades at both ends make
// the first and last samples zero, so no sound starts or stops with a click.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples Silence(double seconds) {
  return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// A fixed-seed generator, so that the noise of every run is the same.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return (static_cast<double>(state_ >> 8) / 8388608.0) - 1.0;
  }

 private:
  uint32_t state_;
};

// Adds decaying sine partials starting at a time: the sound of a struck body (wood when the
// decays are short, a bell when they are long).
void Strike(Samples& s, double at, const std::vector<double>& freqs,
            const std::vector<double>& amps, const std::vector<double>& decays) {
  size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); i++) {
    double t = static_cast<double>(i - start) / kRate;
    double v = 0;
    for (size_t p = 0; p < freqs.size(); p++)
      v += amps[p] * std::exp(-t / decays[p]) * std::sin(2 * kPi * freqs[p] * t);
    s[i] += v;
  }
}

// A short burst of low-passed noise: the contact of the strike.
void Knock(Samples& s, double at, double level, double decay, double cutoff, uint32_t seed) {
  Noise noise(seed);
  double a = 1 - std::exp(-2 * kPi * cutoff / kRate), y = 0;
  size_t start = static_cast<size_t>(at * kRate);
  for (size_t i = start; i < s.size(); i++) {
    double t = static_cast<double>(i - start) / kRate;
    y += a * (noise.Next() - y);
    s[i] += level * std::exp(-t / decay) * y;
  }
}

// Removes DC with a one-pole high-pass at about 20 Hz.
void RemoveDc(Samples& s) {
  double r = std::exp(-2 * kPi * 20.0 / kRate), x1 = 0, y1 = 0;
  for (double& v : s) {
    double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = y;
  }
}

// Raised-cosine fades over the first and last stretch.
void Fade(Samples& s, double in_seconds, double out_seconds) {
  size_t in = static_cast<size_t>(in_seconds * kRate),
         out = static_cast<size_t>(out_seconds * kRate);
  for (size_t i = 0; i < in && i < s.size(); i++)
    s[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
  for (size_t i = 0; i < out && i < s.size(); i++)
    s[s.size() - 1 - i] *=
        0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
}

void Finish(Samples& s, double peak_db, double fade_out = 0.015) {
  RemoveDc(s);
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  double gain = peak > 0 ? std::pow(10.0, peak_db / 20.0) / peak : 0;
  for (double& v : s) v *= gain;
  Fade(s, 0.002, fade_out);
}

bool WriteWave(const std::string& path, const Samples& s) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto le = [f](uint32_t v, int n) {
    for (int i = 0; i < n; i++) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
  };
  uint32_t data = static_cast<uint32_t>(s.size() * 2);
  std::fputs("RIFF", f);
  le(36 + data, 4);
  std::fputs("WAVEfmt ", f);
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(kRate, 4);
  le(kRate * 2, 4);
  le(2, 2);
  le(16, 2);
  std::fputs("data", f);
  le(data, 4);
  for (double v : s) {
    long q = std::lround(v * 32767.0);
    q = std::max(-32767L, std::min(32767L, q));
    le(static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xFFFF, 2);
  }
  return std::fclose(f) == 0;
}

// A light, high wooden tap.
Samples Pick() {
  Samples s = Silence(0.08);
  Strike(s, 0, {1400, 3300}, {1.0, 0.35}, {0.018, 0.008});
  Knock(s, 0, 0.3, 0.004, 4000, 1);
  Finish(s, -10);
  return s;
}

// A lower, rounder tap: the piece set down.
Samples Drop() {
  Samples s = Silence(0.12);
  Strike(s, 0, {700, 1650, 2900}, {1.0, 0.4, 0.15}, {0.030, 0.015, 0.008});
  Knock(s, 0, 0.25, 0.005, 2500, 2);
  Finish(s, -10);
  return s;
}

// Two quick wooden clicks, the second a little higher: two pieces fitting together.
Samples Link() {
  Samples s = Silence(0.16);
  Strike(s, 0, {950, 2400}, {1.0, 0.3}, {0.025, 0.010});
  Knock(s, 0, 0.25, 0.004, 3500, 3);
  Strike(s, 0.045, {1150, 2850}, {0.9, 0.3}, {0.025, 0.010});
  Knock(s, 0.045, 0.2, 0.004, 3500, 4);
  Finish(s, -8);
  return s;
}

// A muffled bump against the edge.
Samples Clash() {
  Samples s = Silence(0.14);
  Strike(s, 0, {180, 420}, {1.0, 0.4}, {0.040, 0.020});
  Knock(s, 0, 0.5, 0.012, 600, 5);
  Finish(s, -12);
  return s;
}

// A short swish: noise through a band-pass whose centre sweeps upwards.
Samples Turn() {
  Samples s = Silence(0.17);
  Noise noise(6);
  double low = 0, band = 0;
  for (size_t i = 0; i < s.size(); i++) {
    double t = static_cast<double>(i) / static_cast<double>(s.size());
    double fc = 800 + 1700 * t;
    double f = 2 * std::sin(kPi * fc / kRate), q = 0.35;
    double high = noise.Next() - low - q * band;
    band += f * high;
    low += f * band;
    double env = std::sin(kPi * t);
    s[i] = band * env * env;
  }
  Finish(s, -14);
  return s;
}

// A soft tone gliding up a sixth.
Samples Zoom() {
  Samples s = Silence(0.2);
  double phase = 0;
  for (size_t i = 0; i < s.size(); i++) {
    double t = static_cast<double>(i) / static_cast<double>(s.size());
    double f = 500 * std::pow(900.0 / 500.0, t);
    phase += 2 * kPi * f / kRate;
    double env = std::sin(kPi * t);
    s[i] = env * (std::sin(phase) + 0.2 * std::sin(2 * phase));
  }
  Finish(s, -14);
  return s;
}

// One chime note: a nearly harmonic bell whose upper partials die first.
void Chime(Samples& s, double at, double f, double level) {
  Strike(s, at, {f, 2 * f, 3 * f, 4.2 * f}, {level, 0.35 * level, 0.12 * level, 0.05 * level},
         {0.55, 0.35, 0.2, 0.1});
}

// A bright rising arpeggio: the puzzle is solved.
Samples Success() {
  Samples s = Silence(1.8);
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int i = 0; i < 4; i++) Chime(s, 0.11 * i, notes[i], i == 3 ? 1.0 : 0.8);
  Finish(s, -6, 0.3);
  return s;
}

// Two calm notes at start-up.
Samples Startup() {
  Samples s = Silence(1.0);
  Chime(s, 0, 784.0, 0.8);
  Chime(s, 0.18, 1046.5, 1.0);
  Finish(s, -9, 0.3);
  return s;
}

// A slow, soft arpeggio under the credits: a chord spread out like a harp, once.
Samples Credits() {
  Samples s = Silence(2.6);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0};
  for (int i = 0; i < 6; i++) Chime(s, 0.22 * i, notes[i], 0.55 + 0.05 * i);
  Finish(s, -12, 0.5);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makesounds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  struct Item {
    const char* name;
    Samples (*make)();
  };
  const Item items[] = {{"pick", Pick},       {"drop", Drop}, {"link", Link},
                        {"clash", Clash},     {"turn", Turn}, {"zoom", Zoom},
                        {"success", Success}, {"0", Startup}, {"credits", Credits}};
  for (const Item& item : items) {
    std::string path = folder + "/" + item.name + ".wav";
    if (!WriteWave(path, item.make())) {
      std::fprintf(stderr, "makesounds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
