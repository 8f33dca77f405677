// Each shipped file missing in turn, in a real pane: whichever program needs
// it still starts, says what is wrong where it has a message for it, goes on
// working and leaves the terminal as it found it. (The opener itself is what
// the user starts; without it there is nothing to run.)
#include "issue/volumes.h"
#include "tests/faults/pane.h"

namespace faults {
namespace {

// What one build of the reader looks like from outside. Its texts are code
// page 437; the pane shows them in UTF-8, so they are matched by their
// leading ASCII.
struct Build {
  const char* program;
  const char* datafile;
  std::string first_heading;
  std::string second_item;            // item 1 of menu 2, to see that menus change
  std::pair<int, int> article, ansi;  // first item of each kind, {0, 0} if none
};

std::string Ascii(const char* cp437) {
  std::string s;
  while (*cp437 && static_cast<unsigned char>(*cp437) < 0x80) s += *cp437++;
  return s;
}

std::pair<int, int> FirstOf(const Volume& v, ItemKind kind) {
  for (int m = 0; m < v.MENUS; ++m)
    for (int s = 0; s < v.NumSelect[m]; ++s)
      if (v.Kinds[m][s] == kind) return {m + 1, s + 1};
  return {0, 0};
}

const std::vector<Build> kBuilds = [] {
  std::vector<Build> builds;
  for (const Volume* v : VOLUMES)
    builds.push_back({v->ProgramFile, v->datafile1, Ascii(v->TBStrings[0]),
                      Ascii(v->SELStrings[1][0]), FirstOf(*v, ItemKind::Article),
                      FirstOf(*v, ItemKind::Ansi)});
  return builds;
}();

enum class Role { Song, Section, Data, Viewer, Picture };
struct Missing {
  std::string file;
  Role role;
  int n;  // the launcher entry, the build (index into kBuilds) or the picture
};

std::vector<Missing> AllShippedFiles() {
  std::vector<Missing> all = {{"QMR23.DAT", Role::Song, 0}, {"QMR0.DAT", Role::Viewer, 0}};
  for (int i = 0; i < 7; ++i) {
    all.push_back({kBuilds[i].program, Role::Section, i + 1});
    all.push_back({kBuilds[i].datafile, Role::Data, i});
  }
  for (int p = 1; p <= 8; ++p)
    all.push_back({"QMR" + std::to_string(12 + p) + ".DAT", Role::Picture, p});
  return all;
}

class MissingFile : public Pane, public ::testing::WithParamInterface<Missing> {
 protected:
  // From the current menu's item 1, to an item and open it.
  void OpenItem(std::pair<int, int> item) {
    for (int m = 1; m < item.first; ++m) Key("Right");
    for (int s = 1; s < item.second; ++s) Key("Down");
    Key("Enter");
  }
  void BackToMenuOne(std::pair<int, int> item) {
    for (int m = 1; m < item.first; ++m) Key("Left");
  }
  // QMR1.DAT started and its picture item `item` chosen.
  void ChoosePicture(int item) {
    Start("QMR1.DAT");
    ASSERT_TRUE(WaitFor("VGA Artwork"));
    Key("Left");  // the last menu, the pictures
    for (int s = 1; s < item; ++s) Key("Down");
    Key("Enter");
  }
  void LeaveReader() {
    Key("Escape");
    EXPECT_EQ(Ended(), 0);
  }
};

TEST_P(MissingFile, TheProgramSaysSoAndGoesOn) {
  const Missing& c = GetParam();
  ASSERT_TRUE(fs::exists(Issue() / c.file)) << "the build ships no " << c.file;
  Remove(c.file);
  Open();
  switch (c.role) {
    case Role::Song:
      ASSERT_NO_FATAL_FAILURE(StartOpenerOnABadSong());
      LeaveOpener();
      break;

    case Role::Section:
      // The launcher only comes back, and still answers.
      Start("opener");
      ASSERT_TRUE(ToLauncher());
      Key(std::to_string(c.n));
      EXPECT_TRUE(WaitFor(kLauncherRow));
      LeaveOpener();
      break;

    case Role::Data: {
      const Build& b = kBuilds[c.n];
      ASSERT_FALSE(b.first_heading.empty() || b.second_item.empty());
      Start(b.program);
      ASSERT_TRUE(WaitFor(b.first_heading));
      // The menus work without it.
      Key("Right");
      ASSERT_TRUE(WaitFor(b.second_item));
      Key("Left");
      struct Item {
        std::pair<int, int> where;
        const char* says;
      } items[] = {{b.article, "ERROR: cannot find article!"},
                   {b.ansi, "ERROR: cannot find ascii!"}};
      for (const Item& i : items) {
        if (!i.where.first) continue;
        OpenItem(i.where);
        EXPECT_TRUE(WaitFor(i.says)) << "item " << i.where.first << "." << i.where.second;
        BackToMenuOne(i.where);
      }
      LeaveReader();
      break;
    }

    case Role::Viewer:
      ASSERT_NO_FATAL_FAILURE(ChoosePicture(1));
      ASSERT_TRUE(WaitFor("press any key to continue"));
      EXPECT_EQ(Row(1).rfind("ERROR: QMR0.DAT does not exist, or not enough memory!", 0), 0u)
          << Row(1);
      EXPECT_EQ(Row(2).rfind("Free Memory: ", 0), 0u) << Row(2);
      EXPECT_EQ(Row(3).rfind("Free Near Memory: ", 0), 0u) << Row(3);
      Key("x");
      EXPECT_TRUE(WaitFor("press any key to continue", false));
      LeaveReader();
      break;

    case Role::Picture:
      ASSERT_NO_FATAL_FAILURE(ChoosePicture(c.n));
      EXPECT_TRUE(WaitFor("cannot open picture " + c.file));
      ASSERT_TRUE(WaitFor("press any key to continue"));
      Key("x");
      ASSERT_TRUE(WaitFor("VGA Artwork"));
      EXPECT_TRUE(WaitFor("cannot open picture", false));
      LeaveReader();
      break;
  }
}

void PrintTo(const Missing& m, std::ostream* os) { *os << m.file; }

INSTANTIATE_TEST_SUITE_P(EveryShippedFile, MissingFile, ::testing::ValuesIn(AllShippedFiles()),
                         [](const ::testing::TestParamInfo<Missing>& p) {
                           std::string name = p.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Shipped files present but damaged: the song and a picture, empty, cut
// short and replaced by noise. Each program reports it in its own words and
// goes on.
using DamagedFile = Pane;

TEST_F(DamagedFile, TheSongAndAPictureAreReportedAndTheVisitGoesOn) {
  const std::string song = read_file(Issue() / "QMR23.DAT");
  const std::string picture = read_file(Issue() / "QMR13.DAT");
  auto noise = [](size_t n) {
    std::string s(n, '\0');
    uint32_t x = 7;
    for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 23);
    return s;
  };
  struct Case {
    const char* name;
    std::string song, picture;
  } cases[] = {
      {"empty", "", ""},
      // The song cut inside its patterns; cut in its sample data it still
      // plays, shorter notes at the end.
      {"cut short", song.substr(0, 1084 + 100), picture.substr(0, picture.size() / 2)},
      {"noise", noise(song.size()), noise(picture.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Issue() / "QMR23.DAT", c.song);
    WriteAll(Issue() / "QMR13.DAT", c.picture);
    Open();
    ASSERT_NO_FATAL_FAILURE(StartOpenerOnABadSong());
    Key("1");
    ASSERT_TRUE(WaitFor("VGA Artwork"));
    Key("Left");
    Key("Enter");
    EXPECT_TRUE(WaitFor("QMR0.DAT: "));
    EXPECT_TRUE(WaitFor("QMR13.DAT"));
    ASSERT_TRUE(WaitFor("press any key to continue"));
    Key("x");
    ASSERT_TRUE(WaitFor("VGA Artwork"));
    Key("Escape");
    ASSERT_TRUE(WaitFor(kLauncherRow));
    LeaveOpener();
  }
}

}  // namespace
}  // namespace faults
