// The seven volumes as the cases of a parameterized test, named by volume.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "issue/volumes.h"

// A case shows as its data file's name rather than an address.
inline void PrintTo(const Volume* volume, std::ostream* os) { *os << volume->datafile1; }

namespace qmtest {

inline const auto kEveryVolume = ::testing::ValuesIn(VOLUMES);

// "QMR7" for the volume of QMR7.DAT.
inline std::string VolumeName(const ::testing::TestParamInfo<const Volume*>& info) {
  const char* name = info.param->datafile1;
  return std::string(name, std::strcspn(name, "."));
}

}  // namespace qmtest
