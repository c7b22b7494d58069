// korvoit: the slicing tool the application starts once per job.
#include "KorvoitMain.h"

int main(int argc, char** argv) {
  auto stages = Velmora::MakeDefaultPipelineStages();
  return RunKorvoit(argc, argv, *stages);
}
