#include "tests/opener/fake_minimod.h"

#include "minimod/minimod.h"

namespace fake_kit {
std::vector<std::string> calls;
int16_t status = MOD_PLAYING;
void reset() {
  calls.clear();
  status = MOD_PLAYING;
}
}  // namespace fake_kit

void modinit() { fake_kit::calls.push_back("modinit"); }

void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4) {
  fake_kit::calls.push_back("modvolume " + std::to_string(v1) + " " + std::to_string(v2) + " " +
                            std::to_string(v3) + " " + std::to_string(v4));
}

void modsetup(const char* filename, int16_t songend, int16_t effects, uint16_t mixrate,
              int16_t device, int16_t* status) {
  fake_kit::calls.push_back("modsetup " + std::string(filename) + " " + std::to_string(songend) +
                            " " + std::to_string(effects) + " " + std::to_string(mixrate) + " " +
                            std::to_string(device));
  *status = fake_kit::status;
}

void modstop() { fake_kit::calls.push_back("modstop"); }
