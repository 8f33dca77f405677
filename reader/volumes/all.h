// Every table set at once, for the build-time tools and the tests that look
// at all seven volumes.
#pragma once

#include "reader/volumes/QMR10.h"
#include "reader/volumes/QMR11.h"
#include "reader/volumes/QMR12.h"
#include "reader/volumes/QMR22.h"
#include "reader/volumes/QMR7.h"
#include "reader/volumes/QMR8.h"
#include "reader/volumes/QMR9.h"
