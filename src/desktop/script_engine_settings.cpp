#include "desktop/script_engine_settings.h"

#include <cstdlib>

namespace qv::desktop {

// The interface is UI code that runs a few thousand times at start and then waits for the user.
// Compiling it after the engine's usual few hundred runs holds megabytes of machine code for code
// that is never hot again. Two hundred times that count still compiles what loops (reading a PDF
// for the preview and the one-page fitting) within its first moments, with every tier, and
// bench/desktop_pdf_reading.py holds that reading to the defaults' time. A value already in the
// environment is kept, so the engine's defaults can be had back for a comparison.
void set_web_process_script_engine() {
  setenv("JSC_thresholdForJITAfterWarmUp", "100000", 0);
  setenv("JSC_thresholdForJITSoon", "20000", 0);
}

}  // namespace qv::desktop
