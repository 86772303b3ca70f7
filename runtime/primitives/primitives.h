// The kernel primitives: counted and NUL-terminated 8-bit and UTF-16 text,
// memory, doubles, and the wrappers over the host's formatting, logging,
// writer, sink and clock. They keep no state, allocate nothing (but zrMemDup,
// from the caller's pool) and report nothing. The UTF-16 case mapping and
// character classes come with them (char_case.h).
#pragma once

#include "primitives/ascii_case.h"
#include "primitives/char_case.h"
#include "primitives/doubles.h"
#include "primitives/host_wrappers.h"
#include "primitives/join_justify.h"
#include "primitives/mem.h"
#include "primitives/text_nul.h"
#include "primitives/wide.h"
#include "primitives/wide_nocase.h"
#include "primitives/wide_trim.h"
