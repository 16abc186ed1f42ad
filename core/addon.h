// All of the console that an add-on plugs into.
#pragma once

#include "core/bus.h"
#include "core/cart_file.h"
#include "core/console.h"
#include "core/frame.h"
#include "core/machine.h"
#include "core/save_memory.h"
#include "core/save_state.h"
