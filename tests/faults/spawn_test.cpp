// Program execution on the terminal back end: a program runs only by its
// exact name from the current directory. A path, a name found only along
// PATH, or a name that a shell would read as commands runs nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/dos.h"
#include "dos/machine.h"
#include "dos/terminal_backend.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

void Script(const fs::path& path, const std::string& body, bool executable = true) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
}

class Spawn : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("sub");
    fs::create_directory("bin");
    fs::create_directory("DIR.DAT");
    Script("QMR1.DAT", "touch ran-QMR1\nexit 7");
    Script("sub/QMR1.DAT", "touch ran-sub");
    Script("bin/ONPATH.DAT", "touch ran-path");
    Script("QMR1.DAT;touch ran-shell", "touch ran-literal");
    Script("NOEXEC.DAT", "touch ran-noexec", false);
    path_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir_.path() / "bin").string().append(":").append(path_).c_str(), 1);
    // The back end writes its terminal modes to standard output.
    fflush(stdout);
    saved_stdout_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    dos::attach(&backend_);
  }
  void TearDown() override {
    dos::attach(nullptr);
    if (saved_stdout_ >= 0) {
      fflush(stdout);
      dup2(saved_stdout_, 1);
      close(saved_stdout_);
    }
    setenv("PATH", path_.c_str(), 1);
  }
  qmtest::ScratchDir dir_;
  std::string path_;
  int saved_stdout_ = -1;
  dos::TerminalBackend backend_;
};

TEST_F(Spawn, OnlyAnExactNameInTheCurrentDirectoryRuns) {
  struct Case {
    const char* name;
    int result;
    const char* mark;  // the file the run leaves, or none
  } cases[] = {
      {"QMR1.DAT", 7, "ran-QMR1"},
      {"QMR1.DAT;touch ran-shell", 0, "ran-literal"},  // a file of that very name
      {"sub/QMR1.DAT", -1, nullptr},
      {"./QMR1.DAT", -1, nullptr},
      {"/bin/true", -1, nullptr},
      {"ONPATH.DAT", -1, nullptr},
      {"$(touch ran-shell)", -1, nullptr},
      {"QMR2.DAT`touch ran-shell`", -1, nullptr},
      {"DIR.DAT", -1, nullptr},
      {"NOEXEC.DAT", -1, nullptr},
      {"", -1, nullptr},
  };
  const char* marks[] = {"ran-QMR1", "ran-literal", "ran-sub",
                         "ran-path", "ran-shell",   "ran-noexec"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* m : marks) fs::remove(m);
    const char* const argv[] = {c.name, nullptr};
    EXPECT_EQ(spawnv(P_WAIT, c.name, argv), c.result);
    for (const char* m : marks) EXPECT_EQ(fs::exists(m), c.mark && std::string(c.mark) == m) << m;
  }
  EXPECT_EQ(spawnv(P_WAIT, nullptr, nullptr), -1);
}

}  // namespace
