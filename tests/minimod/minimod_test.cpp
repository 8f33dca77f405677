/*
 * Checks a small module player mostly without a sound device: what the order-list walk predicts,
 * what a loaded song renders frame by frame, and what the mod calls report through their status.
 * Apart from the intro song, the playable modules are built in memory with one note a pattern, so
 * expected lengths follow from counting rows. The song tests load and render a Song directly,
 * while the Kit tests write a module to a file, set it up by path and pull its sound through
 * render_playing. The kit keeps its song, volumes and memory limit between calls, so the fixture
 * resets them around each Kit test.
 */
#include "minimod/minimod.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "minimod/song.h"
#include "tests/minimod/fixtures.h"

namespace {

using fixture::Jump;
using minimod::Flow;

// At this rate a row of 0.12 s is 1200 frames and a full pattern of 64 rows is 76800, or 7.68 s.
constexpr int kRate = 10000;

std::unique_ptr<minimod::Song> load(const modgen::Module& m, int rate = kRate) {
  std::unique_ptr<minimod::Song> song;
  EXPECT_EQ(minimod::Song::Load::Ok, minimod::Song::load(fixture::bytes(m), rate, song));
  return song;
}

// Frames of music over `seconds` of rendering, and whether the last second
// was silent.
struct Heard {
  std::size_t music_frames = 0;
  bool last_second_silent = true;
};

Heard listen(minimod::Song& song, int seconds) {
  Heard h;
  // Two values a frame. The one buffer serves all the seconds, so render must also write the part
  // after the song's end, or old samples would count as sound.
  std::vector<int16_t> buffer(2 * song.rate());
  for (int s = 0; s < seconds; ++s) {
    h.music_frames += song.render(buffer.data(), song.rate());
    h.last_second_silent = true;
    for (int16_t v : buffer)
      if (v != 0) h.last_second_silent = false;
  }
  return h;
}

TEST(OrderListWalk, FollowsJumpsAndBreaksToTheEndOrBackToARowPlayed) {
  struct Case {
    const char* what;
    int orders;
    std::vector<Jump> jumps;
    Flow flow;
  };
  // Break parameters are read as two decimal digits: 0x32 means row 32, so the jump on row 40 is
  // still ahead and closes the loop. Read as hex it would be row 50, past the jump, and the song
  // would reach its end.
  const Case cases[] = {
      {"no jump", 3, {}, Flow::ReachesEnd},
      {"jump back from the last row", 3, {{2, 63, 0xB, 1}}, Flow::LoopsForever},
      {"jump back to the very start", 1, {{0, 63, 0xB, 0}}, Flow::LoopsForever},
      {"jump forward over an order", 3, {{0, 10, 0xB, 2}}, Flow::ReachesEnd},
      {"jump past the order list", 3, {{1, 5, 0xB, 40}}, Flow::ReachesEnd},
      {"break in the last order", 2, {{1, 20, 0xD, 0x10}}, Flow::ReachesEnd},
      {"break into a row, then a jump back",
       2,
       {{0, 8, 0xD, 0x32}, {1, 40, 0xB, 0}},
       Flow::LoopsForever},
      // A jump back to a row the song skipped is new ground, not a loop.
      {"jump back to a skipped order",
       4,
       {{0, 0, 0xB, 2}, {2, 63, 0xB, 1}, {1, 63, 0xB, 3}},
       Flow::ReachesEnd},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.flow, minimod::walk_order_list(fixture::bytes(fixture::module(c.orders, c.jumps))))
        << c.what;
}

TEST(OrderListWalk, UnknownForOtherLayoutsAndShortFiles) {
  auto mod = fixture::bytes(fixture::module(2));
  // The header takes 1084 bytes and each of the two patterns 1024, so 1500 bytes end inside the
  // first pattern.
  EXPECT_EQ(Flow::Unknown,
            minimod::walk_order_list(std::vector<std::byte>(mod.begin(), mod.begin() + 1500)));
  EXPECT_TRUE(minimod::truncated_mod(std::vector<std::byte>(mod.begin(), mod.begin() + 1500)));
  mod[1080] = std::byte{'X'};
  EXPECT_EQ(Flow::Unknown, minimod::walk_order_list(mod));
  EXPECT_EQ(Flow::Unknown, minimod::walk_order_list({}));
}

TEST(OfflineRender, ASongThatReachesTheEndOfItsOrderListStopsThereAndStaysSilent) {
  struct Case {
    const char* what;
    int orders;
    std::vector<Jump> jumps;
    int rows;  // rows played before the end
  };
  // A row that breaks or jumps is itself played: a break on row 20 counts rows 0 to 20, which
  // makes 21.
  const Case cases[] = {
      {"no jump", 2, {}, 128},
      {"break in the last order", 2, {{1, 20, 0xD, 0x10}}, 64 + 21},
      {"jump forward", 3, {{0, 9, 0xB, 2}}, 10 + 64},
      {"jump back to a skipped order",
       4,
       {{0, 0, 0xB, 2}, {2, 63, 0xB, 1}, {1, 63, 0xB, 3}},
       1 + 64 + 64 + 64},
  };
  for (const Case& c : cases) {
    auto song = load(fixture::module(c.orders, c.jumps));
    // The longest case is 193 rows, or 23.16 s, so after 40 s the last second lies well past the
    // end in every case.
    const Heard h = listen(*song, 40);
    // The tolerance is 100 frames, a twelfth of a row, so one row too many or too few fails.
    EXPECT_NEAR(c.rows * fixture::kRowSeconds * kRate, h.music_frames, 0.01 * kRate) << c.what;
    EXPECT_TRUE(h.last_second_silent) << c.what;
    EXPECT_TRUE(song->ended()) << c.what;
  }
}

TEST(OfflineRender, TheMixRateSetsHowManyFramesASecondOfSongTakes) {
  auto slow = load(fixture::module(1), 10000);
  auto fast = load(fixture::module(1), 22050);
  const double seconds = 64 * fixture::kRowSeconds;
  EXPECT_NEAR(seconds * 10000, listen(*slow, 20).music_frames, 100);
  EXPECT_NEAR(seconds * 22050, listen(*fast, 20).music_frames, 220);
}

TEST(OfflineRender, ABackwardJumpKeepsTheSongPlaying) {
  auto song = load(fixture::module(3, {{2, 63, 0xB, 1}}));
  const Heard h = listen(*song, 120);  // more than a dozen times round
  EXPECT_EQ(120u * kRate, h.music_frames);
  EXPECT_FALSE(h.last_second_silent);
  EXPECT_FALSE(song->ended());
}

TEST(OfflineRender, ChannelVolumesOfZeroSilenceTheSong) {
  auto song = load(fixture::module(1));
  std::vector<int16_t> buffer(2 * kRate);
  song->render(buffer.data(), kRate);
  // Sound first, so that the silence below comes from the volumes. All the rendering here takes
  // 2.1 s of a 7.68 s song, which rules out its end as the cause.
  EXPECT_NE(0, *std::max_element(buffer.begin(), buffer.end()));
  song->set_volumes({0, 0, 0, 0});
  song->render(buffer.data(), kRate / 10);  // the change ramps in
  song->render(buffer.data(), kRate);
  EXPECT_EQ(0, *std::max_element(buffer.begin(), buffer.end()));
}

// The kit's calls, with no sound device (15) unless a test says otherwise;
// the song then advances only when rendered.
class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("minimod_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    modinit();
    // Volumes hold even with no song set up, so one test's zeros would otherwise silence the next.
    modvolume(255, 255, 255, 255);
  }
  void TearDown() override {
    modstop();
    // Undoes the low limit of the memory test, which would make later setups fail.
    minimod::set_memory_limit(64u << 20);
    std::filesystem::remove_all(dir_);
  }
  std::string file(const std::string& name, const std::vector<std::byte>& content) {
    const auto path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    return path;
  }
  std::string file(const std::string& name, const std::string& text) {
    std::vector<std::byte> b(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) b[i] = std::byte(text[i]);
    return file(name, b);
  }
  // MOD_SONGEND_ONCE does not cut off a song that jumps back by itself: the looping one below
  // plays on for 20 s.
  int16_t setup(const std::string& path, int16_t device = MOD_DEVICE_NONE) {
    int16_t status = -1;
    modsetup(path.c_str(), MOD_SONGEND_ONCE, 0, kRate, device, &status);
    return status;
  }
  // Frames of music in the next second.
  std::size_t playing() {
    // Rendering moves the song on, so each call hears the following second; with no song the count
    // is 0.
    std::vector<int16_t> buffer(2 * kRate);
    return minimod::render_playing(buffer.data(), kRate);
  }
  std::filesystem::path dir_;
};

TEST_F(Kit, FilesThatCannotBeReadOrLoadedGiveStatusOneAndNothingPlays) {
  auto mod = fixture::bytes(fixture::module(2));
  const std::vector<std::byte> truncated(mod.begin(), mod.begin() + 1084 + 100);
  std::vector<std::byte> junk(4000, std::byte{0x5A});
  // Building the list also writes the files. The pipe is only named here and is found again by its
  // index, 7, so the order matters.
  const std::string cases[] = {
      (dir_ / "missing.mod").string(),
      dir_.string(),  // a directory
      file("empty.mod", std::string()),
      file("short.mod", std::vector<std::byte>(mod.begin(), mod.begin() + 600)),
      file("truncated.mod", truncated),
      file("junk.mod", junk),
      file("text.mod", std::string(3000, 'x')),
      (dir_ / "fifo.mod").string(),  // made below: opened without blocking, refused
  };
  ASSERT_EQ(mkfifo(cases[7].c_str(), 0600), 0);
  alarm(20);  // a blocked open fails here instead of hanging the suite
  for (const std::string& path : cases) {
    EXPECT_EQ(MOD_CANNOT_READ, setup(path)) << path;
    EXPECT_EQ(0u, playing()) << path;
  }
  // Cancels the pending signal, which would otherwise kill the process during a later test.
  alarm(0);
}

TEST_F(Kit, AModuleStartsPlaying) {
  EXPECT_EQ(MOD_PLAYING, setup(file("song.mod", fixture::bytes(fixture::module(2)))));
  EXPECT_EQ(std::size_t{kRate}, playing());
}

TEST_F(Kit, ASecondSetupGivesStatusTwoAndTheFirstSongPlaysOn) {
  const auto looping = file("loop.mod", fixture::bytes(fixture::module(1, {{0, 63, 0xB, 0}})));
  const auto other = file("other.mod", fixture::bytes(fixture::module(1)));
  ASSERT_EQ(MOD_PLAYING, setup(looping));
  // The other module is valid, so only the song already playing can be the reason for the refusal.
  EXPECT_EQ(MOD_BUSY, setup(other));
  // Still the looping song: it outlasts the other one's 7.68 s.
  for (int s = 0; s < 20; ++s) ASSERT_EQ(std::size_t{kRate}, playing()) << "second " << s;
}

TEST_F(Kit, TooLittleMemoryGivesStatusFour) {
  const auto song = file("song.mod", fixture::bytes(fixture::module(2)));
  // The module is 3196 bytes long (1084 + 2 * 1024 + 64 of sample), so 2000 cannot hold even the
  // file.
  minimod::set_memory_limit(2000);
  EXPECT_EQ(MOD_NO_MEMORY, setup(song));
  EXPECT_EQ(0u, playing());
}

TEST_F(Kit, StopFreesTheSongAndIsHarmlessWhenNothingPlays) {
  modstop();  // nothing set up yet
  const auto song = file("song.mod", fixture::bytes(fixture::module(2)));
  ASSERT_EQ(MOD_PLAYING, setup(song));
  modstop();
  EXPECT_EQ(0u, playing());
  modstop();
  // The kit is free again for a new song.
  EXPECT_EQ(MOD_PLAYING, setup(song));
}

TEST_F(Kit, VolumesSetBeforeTheSongApplyToIt) {
  modvolume(0, 0, 0, 0);
  ASSERT_EQ(MOD_PLAYING, setup(file("song.mod", fixture::bytes(fixture::module(1)))));
  std::vector<int16_t> buffer(2 * kRate);
  // The first frames count too: volumes set beforehand must apply from the start, with no ramp
  // heard.
  minimod::render_playing(buffer.data(), kRate);
  EXPECT_EQ(0, *std::max_element(buffer.begin(), buffer.end()));
}

// The system's output, where there may be no device at all: the kit reports
// success either way and stops cleanly.
TEST_F(Kit, TheAudioOutputReportsPlayingWithOrWithoutADevice) {
  const auto song = file("song.mod", fixture::bytes(fixture::module(1)));
  for (const char* driver : {"dummy", "no-such-driver"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    EXPECT_EQ(MOD_PLAYING, setup(song, 7)) << driver;
    // Busy even when the driver does not exist, which shows that the song is held without a
    // device.
    EXPECT_EQ(MOD_BUSY, setup(song, 7)) << driver;
    modstop();
    modstop();
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(IntroSong, IsAFourChannelModuleOfAMinuteOrMoreThatLoopsByItsOwnJump) {
  std::ifstream in(QM_INTRO_SONG, std::ios::binary);
  ASSERT_TRUE(in) << QM_INTRO_SONG;
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(raw.size(), 1084u);
  EXPECT_EQ("M.K.", std::string(raw.data() + 1080, 4));

  openmpt::module probe(raw);
  EXPECT_EQ(4, probe.get_num_channels());
  EXPECT_GE(probe.get_duration_seconds(), 60.0);  // one pass, up to the jump back

  std::vector<std::byte> file(raw.size());
  std::memcpy(file.data(), raw.data(), raw.size());
  EXPECT_EQ(Flow::LoopsForever, minimod::walk_order_list(file));
  std::unique_ptr<minimod::Song> song;
  ASSERT_EQ(minimod::Song::Load::Ok, minimod::Song::load(file, kRate, song));
  std::vector<int16_t> buffer(2 * kRate);
  // A short count would mean that the song ended; the first short or silent second stops the test.
  for (int s = 0; s < 200; ++s) {
    ASSERT_EQ(std::size_t{kRate}, song->render(buffer.data(), kRate)) << "second " << s;
    ASSERT_NE(0, *std::max_element(buffer.begin(), buffer.end())) << "silent second " << s;
  }
}

}  // namespace
