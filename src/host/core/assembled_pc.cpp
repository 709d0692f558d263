/*
 * Turns the host's options into a machine configuration, and that into a machine with an optional
 * sound card. The configuration comes first, because it checks both folders and may move drive C:;
 * the card comes last, wired to the finished machine's bus, scheduler and interrupt controller. An
 * unusable folder ends in an AssemblyError, while a start folder that DOS cannot reach costs only
 * a notice.
 */
#include "host/core/assembled_pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "host/core/shown_name.h"

namespace host {

namespace {

// Resolves links and dot parts, so that the two folders can be compared part by part afterwards. A
// missing path and a path to a file fail with the same message, which `what` begins.
std::filesystem::path Canonical(const std::filesystem::path& path, const char* what) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_directory(canonical, error)) {
    throw AssemblyError(std::string(what) + " " + ShownName(path) + " is not a directory");
  }
  return canonical;
}

// Compares whole path parts, not characters: /music/a lies inside /music, but /music2 does not. A
// folder lies inside itself.
bool LiesInside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

platform::MachineConfig MachineConfigFor(const PcOptions& options,
                                         const std::filesystem::path& current_directory,
                                         const std::optional<std::string>& ultrasnd,
                                         std::ostream& notices) {
  platform::MachineConfig config;
  config.drive_c = Canonical(options.drive_c, "drive C:");
  config.start_directory = Canonical(current_directory, "the current directory");
  if (!LiesInside(config.start_directory, config.drive_c)) {
    throw AssemblyError("the current directory " + ShownName(config.start_directory) +
                        " is not inside drive C: " + ShownName(config.drive_c) +
                        "; start zunda from a folder inside the --drive-c folder");
  }
  // A trial file system on the same two folders shows whether DOS arrives at the start folder; any
  // other answer moves drive C:.
  if (platform::DosFileSystem(config.drive_c, config.start_directory).CurrentHostDirectory() !=
      config.start_directory) {
    // Only parts below drive C: can hide the folder; a point in drive C:'s own path does not
    // matter.
    const std::filesystem::path below = config.start_directory.lexically_relative(config.drive_c);
    const bool hidden = std::any_of(below.begin(), below.end(), [](const auto& part) {
      return part.string().starts_with('.');
    });
    notices << "zunda: DOS cannot reach the start folder " << ShownName(config.start_directory)
            << " from drive C: " << ShownName(config.drive_c)
            << (hidden ? " (a folder on the way begins with a point)"
                       : " (its DOS path would be longer than 63 characters)")
            << ", so drive C: is the start folder itself\n";
    config.drive_c = config.start_directory;
  }
  config.free_paragraphs = options.free_paragraphs;
  config.environment = {{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\"}};
  if (ultrasnd) config.environment.emplace_back("ULTRASND", *ultrasnd);
  return config;
}

AssembledPc::AssembledPc(const PcOptions& options, const platform::MachineConfig& config)
    : machine_(config) {
  if (options.card) {
    card_ =
        std::make_unique<gf1::Gf1Card>(machine_.bus(), machine_.scheduler(), machine_.pic(),
                                       gf1::Gf1Config{options.card_port, options.card_memory_kib});
  }
}

void AssembledPc::SetAudioSink(gf1::AudioSink* sink) {
  if (card_) card_->SetSink(sink);
}

void AssembledPc::FlushAudio() {
  if (card_) card_->RenderUpTo(machine_.now());
}

std::optional<std::string> HostUltrasnd() {
  if (const char* value = std::getenv("ULTRASND")) return std::string(value);
  return std::nullopt;
}

std::string CardUltrasnd(uint16_t port) {
  char text[32];
  // The port is in hexadecimal without a prefix: 0x220 gives "220,1,1,11,7".
  std::snprintf(text, sizeof text, "%X,1,1,11,7", unsigned{port});
  return text;
}

std::optional<std::string> MachineUltrasnd(Frontend frontend, const PcOptions& options) {
  std::optional<std::string> value = HostUltrasnd();
  // A host variable that is set but empty still counts as the host's, so the card's settings do
  // not replace it.
  if (!value && options.card && frontend != Frontend::kHeadless) {
    value = CardUltrasnd(options.card_port);
  }
  return value;
}

}  // namespace host
