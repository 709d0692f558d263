#include "host/window/window_frontend.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/core/display_frame.h"
#include "host/window/window_keys.h"

namespace host {

namespace {

// Whether the machine has a device a GL could draw with: a DRM node or NVIDIA's driver. Without
// one, any GL is drawn on the CPU (a virtual machine, a container, a virtual X server).
bool HasGpuDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", error);
}

// Whether the renderer is OpenGL drawn by one of Mesa's software rasterisers, as on a machine
// without a GPU (a virtual machine, a virtual X server). Such a GL spends a core's third on a
// frame that SDL's own software renderer draws for a sixth of that.
bool DrawsGlOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  // The renderer's context is current once it is made.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* text = get_string != nullptr ? get_string(GL_RENDERER) : nullptr;
  if (text == nullptr) return false;
  const std::string gl_renderer = reinterpret_cast<const char*>(text);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (gl_renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

class WindowFrontend : public LiveFrontend {
 public:
  WindowFrontend() {
    // With no display named at all, SDL's probes would only add noise to the one line.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
      throw std::runtime_error(NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set"));
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("SDL video");
    RefuseInvisibleDriver();
    // Hidden until it has its renderer: an OpenGL renderer makes SDL replace the window with
    // one of another visual, and keys typed into the first one would be lost with it.
    window_ = SDL_CreateWindow("ZUNDA Norkel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               960, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) Fail("the window");
    // No vsync: the pacer decides when frames are shown. A GL without a GPU gives way to SDL's
    // software renderer, drawing into the window's own framebuffer, unless the user named a
    // render driver. Without a GPU device that is known before any GL is made: a GL context
    // once made leaves the GL's libraries and its rasteriser's threads in the process (some
    // 70 MB and a thread a core under Xvfb).
    const bool named = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (named || HasGpuDevice()) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ != nullptr && !named && DrawsGlOnTheCpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
    }
    if (renderer_ == nullptr) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) Fail("a renderer");
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
  }

  ~WindowFrontend() override { Release(); }
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  bool PollInput(platform::Keyboard& keyboard) override {
    bool stop = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        stop = true;
      } else if (event.type == SDL_WINDOWEVENT) {
        redraw_ = true;  // exposed, resized, restored: the window's content may be gone
      } else {
        const WindowKeys keys = KeysForWindowEvent(event);
        stop = stop || keys.stop;
        for (const platform::KeyCode key : keys.keys) keyboard.Push(key);
      }
    }
    return stop;
  }

  // Draws only when what the VGA shows has changed (a blink phase counts where a cell blinks),
  // or the window asks for it: an idle player costs next to nothing.
  void Present(const platform::Machine& machine, bool blink_visible) override {
    std::vector<uint8_t> inputs = DisplayInputs(machine, blink_visible);
    if (!redraw_ && inputs == shown_) return;
    redraw_ = false;
    shown_ = std::move(inputs);
    const Frame frame = RenderDisplay(machine, blink_visible);
    if (texture_ == nullptr || frame.width != texture_width_ || frame.height != texture_height_) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   frame.width, frame.height);
      if (texture_ == nullptr) return;
      texture_width_ = frame.width;
      texture_height_ = frame.height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
    int width, height;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Rect target{0, 0, width, width * 3 / 4};
    if (target.h > height) target = SDL_Rect{0, 0, height * 4 / 3, height};
    target.x = (width - target.w) / 2;
    target.y = (height - target.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  void ShowStatus(const StatusText& text) override {
    SDL_SetWindowTitle(window_, text.title.c_str());
  }

  void WriteStdout(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }

 private:
  // Without a display SDL falls back to drivers that show nothing; unless the user asked for one
  // of them by name, the player would run on unseen.
  void RefuseInvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    if (name != "offscreen" && name != "dummy") return;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && name == asked) return;
    Release();
    throw std::runtime_error(NoDisplay("SDL found only its " + name + " video driver"));
  }

  static std::string NoDisplay(const std::string& why) {
    return "no display to open a window on (" + why +
           "): set DISPLAY or WAYLAND_DISPLAY, or play in the terminal without --window";
  }

  [[noreturn]] void Fail(const char* what) {
    const std::string error = SDL_GetError();
    Release();
    throw std::runtime_error(std::string("cannot open ") + what + ": " + error);
  }

  void Release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  bool redraw_ = true;
  std::vector<uint8_t> shown_;  // the display inputs of the frame shown
};

}  // namespace

std::unique_ptr<LiveFrontend> OpenWindowFrontend() {
  return std::make_unique<WindowFrontend>();
}

}  // namespace host
