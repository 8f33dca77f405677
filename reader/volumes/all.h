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

// The volumes of the issue, in the order they ship.
inline constexpr const Volume* VOLUMES[] = {&QMR7, &QMR8, &QMR9, &QMR10, &QMR11, &QMR12, &QMR22};

static_assert([] {
  for (const Volume* v : VOLUMES)
    if (v->MENUS < 1 || v->MENUS > MOSTMENUS || v->MAXLINES < 1 || v->MAXLINES > MOSTLINES)
      return false;
  return true;
}());
