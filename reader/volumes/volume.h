// The one table set compiled into this build of the reader, chosen by
// QMR_VOLUME (the number of its data file: 7 to 12, or 22).
#pragma once

#if QMR_VOLUME == 7
#include "reader/volumes/QMR7.h"
using namespace volume_QMR7;
#elif QMR_VOLUME == 8
#include "reader/volumes/QMR8.h"
using namespace volume_QMR8;
#elif QMR_VOLUME == 9
#include "reader/volumes/QMR9.h"
using namespace volume_QMR9;
#elif QMR_VOLUME == 10
#include "reader/volumes/QMR10.h"
using namespace volume_QMR10;
#elif QMR_VOLUME == 11
#include "reader/volumes/QMR11.h"
using namespace volume_QMR11;
#elif QMR_VOLUME == 12
#include "reader/volumes/QMR12.h"
using namespace volume_QMR12;
#elif QMR_VOLUME == 22
#include "reader/volumes/QMR22.h"
using namespace volume_QMR22;
#else
#error "QMR_VOLUME names no volume"
#endif
