#include "tools/picgen/canvas.h"

namespace picgen {

std::vector<float> midpoint_ridge(int n, float roughness, uint64_t seed) {
  int size = 1;
  while (size + 1 < n) size *= 2;
  std::vector<float> h(static_cast<size_t>(size) + 1, 0.5f);
  Rng rng(seed);
  h[0] = rng.uniform();
  h[size] = rng.uniform();
  float amp = 0.5f;
  for (int step = size; step > 1; step /= 2) {
    for (int i = step / 2; i < size; i += step) {
      h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 + rng.range(-amp, amp);
    }
    amp *= roughness;
  }
  float lo = *std::min_element(h.begin(), h.end());
  float hi = *std::max_element(h.begin(), h.end());
  std::vector<float> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[i] = hi > lo ? (h[i] - lo) / (hi - lo) : 0.5f;
  return out;
}

}  // namespace picgen
