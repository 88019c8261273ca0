/*
 * Checks that a share leaves a text file, and a picture copy when there is one, in an outbox
 * folder under the persistent data path, and records their paths. A fixed clock gives every share
 * the same tick, so names collide on purpose and a free one must be found. The other tests put
 * obstacles in the way, such as links, a pipe, a missing picture or a full disk, then look at the
 * result, the folder, the records and the log.
 */
#include "engine/host/social_share.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/context.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so compare
// only with text that is not empty.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// While it lives, no file of this process may grow past bytes: writes beyond fail as on a full
// disk (EFBIG instead of ENOSPC, and no signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Ignored before the limit drops, because the default action of SIGXFSZ ends the process;
    // ignored, the write just fails with EFBIG.
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Starting from the old limits keeps the hard limit as it was. Only the soft one is lowered,
    // so the destructor may raise it again without privileges.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The reverse order of the constructor: the limit is lifted before the signal gets its old
    // action back, so no write can meet both the low limit and the default action.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  rlimit old_{};
  void (*old_signal_)(int) = nullptr;
};

class SocialShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: the tests may run at once in separate processes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir =
        std::filesystem::path(::testing::TempDir()) / (std::string("social_share_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Device::SetPersistentDataPath(dir.string());
    // The clock stands still, so the file names are known in advance and two shares in one test
    // want the same name.
    Time::SetWallClock([] { return std::int64_t{638000000000000000}; });
  }
  engine::OwnContext context_;  // the test's own, as a new process has
  std::filesystem::path dir;
};

TEST_F(SocialShareTest, EachShareIsAPairNamedByTicksAndNoneIsOverwritten) {
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture-1";
  ASSERT_TRUE(SocialShare::Share("hello #tag", (dir / "shot.png").string()));
  // Overwrites the source after the first share, which shows below that the outbox holds a copy
  // and not a link to the source.
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture-2";
  // The same tick again: a second pair beside the first.
  ASSERT_TRUE(SocialShare::Share("again", (dir / "shot.png").string()));
  ASSERT_EQ(SocialShare::shares().size(), 2u);
  // Taken only after both shares, since adding a record could move the earlier ones.
  const auto& a = SocialShare::shares()[0];
  const auto& b = SocialShare::shares()[1];
  EXPECT_EQ(a.text_file, (dir / "outbox" / "638000000000000000.txt").string());
  EXPECT_EQ(a.image_file, (dir / "outbox" / "638000000000000000.png").string());
  EXPECT_NE(b.text_file, a.text_file);
  EXPECT_NE(b.image_file, a.image_file);
  EXPECT_EQ(Read(a.text_file), "hello #tag");
  EXPECT_EQ(Read(a.image_file), "picture-1") << "a copy as it was when shared";
  EXPECT_EQ(Read(b.text_file), "again");
  EXPECT_EQ(Read(b.image_file), "picture-2");
}

TEST_F(SocialShareTest, AMissingPictureSharesTheTextOnly) {
  ASSERT_TRUE(SocialShare::Share("text only", (dir / "none.png").string()));
  ASSERT_EQ(SocialShare::shares().size(), 1u);
  // An empty path in the record stands for a share without a picture; the share itself still
  // succeeds.
  EXPECT_EQ(SocialShare::shares()[0].image_file, "");
  EXPECT_EQ(Read(SocialShare::shares()[0].text_file), "text only");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "outbox"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SocialShareTest, AnOutboxThatCannotBeMadeIsAFailure) {
  // A plain file already has the folder's name, so the folder cannot be created.
  std::ofstream(dir / "outbox") << "a file where the folder should be";
  EXPECT_FALSE(SocialShare::Share("x", ""));
  EXPECT_TRUE(SocialShare::shares().empty());
}

TEST_F(SocialShareTest, NothingInTheOutboxIsWrittenOverOrThroughAndNoPipeIsWaitedOn) {
  namespace fs = std::filesystem;
  const auto outbox = dir / "outbox";
  const auto outside = dir / "outside";
  // What already has a share's name: a link pointing outside, or a pipe with a reader, which
  // a writer could fill (and, without the reader, would wait on for ever).
  struct Case {
    const char* name;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"638000000000000000.txt", fs::file_type::symlink},
      {"638000000000000000.png", fs::file_type::symlink},
      {"638000000000000000.txt", fs::file_type::fifo},
  };
  // One case; an ASSERT ends only this case.
  const auto share_beside = [&](const Case& c) {
    fs::remove_all(outbox);
    // The link's target must not exist beforehand: a write through the link would create it, and
    // that is what is checked later.
    fs::remove(outside);
    fs::create_directories(outbox);
    // Empties the records of the case before, so that exactly one is expected each time.
    SocialShare::Reset();
    int reader = -1;
    if (c.kind == fs::file_type::symlink) fs::create_symlink(outside, outbox / c.name);
    if (c.kind == fs::file_type::fifo) {
      ASSERT_EQ(mkfifo((outbox / c.name).c_str(), 0600), 0);
      // With O_NONBLOCK the open returns at once though nobody writes. Having a reader also means
      // that a writer would not block, so a wrong write shows up as bytes here and not as a hang.
      reader = open((outbox / c.name).c_str(), O_RDONLY | O_NONBLOCK);
    }
    std::ofstream(dir / "shot.png", std::ios::binary) << "picture";
    const bool shared = SocialShare::Share("hello", (dir / "shot.png").string());
    if (reader >= 0) {
      char byte;
      // 0 is the end of a pipe without a writer and -1 an error; only a positive count means that
      // bytes arrived.
      EXPECT_LE(read(reader, &byte, 1), 0) << "nothing written into the pipe";
      close(reader);
    }
    // symlink_status looks at the link itself, where status would follow it to the target.
    EXPECT_EQ(fs::symlink_status(outbox / c.name).type(), c.kind) << "left as it was";
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "nothing written through a link";
    // Comes after the checks on the obstacle, so those are reported even when the share failed.
    ASSERT_TRUE(shared);
    ASSERT_EQ(SocialShare::shares().size(), 1u);
    const SocialShare::Record& share = SocialShare::shares()[0];
    // The suffix is expected on the text file even in the row where only the .png name is taken,
    // because both files of a pair share one stem.
    ASSERT_EQ(share.text_file, (outbox / "638000000000000000_1.txt").string())
        << "the pair takes a free name";
    EXPECT_EQ(Read(share.text_file), "hello");
    EXPECT_EQ(Read(share.image_file), "picture");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    share_beside(c);
  }
}

TEST_F(SocialShareTest, AnOutboxThatIsALinkIsRefused) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "elsewhere");
  // The link leads to a real, writable folder, so a share that followed it would succeed and leave
  // files there.
  fs::create_directory_symlink(dir / "elsewhere", dir / "outbox");
  LogCapture log;
  EXPECT_FALSE(SocialShare::Share("x", ""));
  EXPECT_EQ(log.Count("not a real folder", LogLevel::Error), 1);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_TRUE(SocialShare::shares().empty());
}

TEST_F(SocialShareTest, AFileThatCannotBeWrittenWholeIsRemovedAndSaidOnce) {
  namespace fs = std::filesystem;
  // A disk with room for 8 bytes per file: the message or the picture does not fit.
  struct Case {
    const char* text;
    const char* picture;
    // A text that does not fit fails the share with an error. A picture that does not fit costs
    // only a warning, and the text stays.
    bool shared;
    const char* said;
  };
  const Case cases[] = {
      {"a message longer than the disk", "pic", false, "share: cannot write"},
      {"short", "a picture longer than the disk", true, "share: cannot copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir / "outbox");
    SocialShare::Reset();
    // Written before the limit applies, so the source picture may be longer than 8 bytes.
    std::ofstream(dir / "shot.png", std::ios::binary) << c.picture;
    LogCapture log;
    bool shared;
    {
      // The inner block lifts the limit as soon as the share returns, before anything else is
      // checked or written.
      FileSizeLimit full(8);
      shared = SocialShare::Share(c.text, (dir / "shot.png").string());
    }
    EXPECT_EQ(shared, c.shared);
    EXPECT_EQ(log.Count(c.said, c.shared ? LogLevel::Warning : LogLevel::Error), 1);
    EXPECT_EQ(log.Count("File too large", c.shared ? LogLevel::Warning : LogLevel::Error), 1)
        << "the line says why";
    // Only what was written whole stays: the short message alone.
    std::vector<std::string> left;
    // A partly written file would turn up in this listing. In the first case the folder must be
    // there but empty.
    for (const auto& e : fs::directory_iterator(dir / "outbox"))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(left, c.shared ? std::vector<std::string>{"638000000000000000.txt"}
                             : std::vector<std::string>{});
  }
}

// A share opens nothing over the game; one plain line says where its files went.
TEST_F(SocialShareTest, AShareSaysWhereItsFilesWent) {
  LogCapture log;
  std::ofstream(dir / "shot.png", std::ios::binary) << "picture";
  ASSERT_TRUE(SocialShare::Share("with a picture", (dir / "shot.png").string()));
  ASSERT_TRUE(SocialShare::Share("text only", (dir / "none.png").string()));
  const auto& with = SocialShare::shares()[0];
  const auto& without = SocialShare::shares()[1];
  // The expected line is built with QuotePath as well, so it also matches when a long temporary
  // path is shortened.
  EXPECT_EQ(
      log.Count("share: saved " + QuotePath(with.text_file) + " and " + QuotePath(with.image_file),
                LogLevel::Plain),
      1);
  EXPECT_EQ(log.Count("share: saved " + QuotePath(without.text_file), LogLevel::Plain), 1);
  // Counts by the common prefix, so a second line for either share would be noticed.
  EXPECT_EQ(log.Count("share: saved", LogLevel::Plain), 2);
}

}  // namespace
}  // namespace engine
