// The machine's state in words, to call from a debugger.
#pragma once

// The text lasts until the next call.
const char* debug_dump();
