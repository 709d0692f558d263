// Writes the demo's backdrop picture as a BMP file.
#include "demo_backdrop/backdrop.h"
#include "generated_file.h"

int main(int argc, char** argv) {
  return tools::WriteGeneratedFile(
      argc, argv, [] { return demo_backdrop::WriteBmp(demo_backdrop::PaintBackdrop()); });
}
