// Writes the demo song as a 669 file.
#include "demo_song/composition.h"
#include "generated_file.h"

int main(int argc, char** argv) {
  return tools::WriteGeneratedFile(
      argc, argv, [] { return demo_song::WriteModule(demo_song::ComposeDemoSong()); });
}
