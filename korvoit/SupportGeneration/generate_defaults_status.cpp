/*
 * Defines process-wide atomics and the functions that read, set and zero them; each store is
 * separate, so a reset is not one indivisible step.
 */
#include "korvoit/SupportGeneration/generate_defaults_status.h"

#include "korvoit/SupportGeneration/generate_defaults.h"

std::atomic<double> GenDefaultsProgress{0.0};
std::atomic<unsigned char> abortGenDefaults{0};
std::atomic<int> gen_defaults_reportstatus{0};

double GetGenDefaultsProgress() { return GenDefaultsProgress.load(); }

void ClearGenDefaultsProgress() { GenDefaultsProgress = 0.0; }

// The cast keeps only the low byte, so 256 stores 0.
void AbortGenDefaults(int abort) { abortGenDefaults = static_cast<unsigned char>(abort); }

void ResetGenerateDefaultsForTest() {
  GenDefaultsProgress = 0.0;
  abortGenDefaults = 0;
  gen_defaults_reportstatus = 0;
}
