#pragma once

#include "support/fixed_clock.h"
#include "support/recording_sink.h"
#include "support/test_frames.h"
#include "support/text_printer.h"
#include "support/wait_for.h"
