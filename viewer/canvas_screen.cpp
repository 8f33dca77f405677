// The viewer's screen in the web edition: the picture on a canvas the page
// lays over its screen, 4:3 as the named VGA mode, its own pixels; the key or
// click that ends it read from the page's terminal like any program's input.
#include "dos/web_host.h"
#include "dos/web_port.h"
#include "viewer/screen.h"

namespace viewer {
namespace {

constexpr char kRestore[] = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";

class CanvasScreen : public Screen {
 public:
  CanvasScreen() : keys_(port_, true) {}

  void show(const Picture& picture, const VideoMode& mode) override {
    std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * picture.height * 4);
    for (size_t i = 0, n = rgba.size() / 4; i < n; ++i) {
      rgba[i * 4 + 0] = picture.rgb[i * 3 + 0];
      rgba[i * 4 + 1] = picture.rgb[i * 3 + 1];
      rgba[i * 4 + 2] = picture.rgb[i * 3 + 2];
      rgba[i * 4 + 3] = 255;
    }
    qm_picture_show(rgba.data(), picture.width, picture.height, mode.width, mode.height);
  }

  int finish(int code) override {
    qm_picture_hide();
    port_.write(kRestore);
    dos::web_exited(code);
    return code;
  }

 protected:
  dos::StreamPort& port() override { return port_; }
  KeyWait& keys() override { return keys_; }

 private:
  dos::WebPort port_;
  KeyWait keys_;
};

}  // namespace

std::unique_ptr<Screen> open_screen() { return std::make_unique<CanvasScreen>(); }

}  // namespace viewer
