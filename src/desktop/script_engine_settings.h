// set_web_process_script_engine: the script engine settings the web process starts with. They
// travel in the environment, which the web process inherits when the first web view starts it, so
// this runs first thing, before any other thread reads the environment.
#pragma once

namespace qv::desktop {

void set_web_process_script_engine();

}  // namespace qv::desktop
