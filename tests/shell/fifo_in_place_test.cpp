// A FIFO put in place of any file the game reads is refused at once, with a line naming it,
// instead of blocking the game until something writes to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_atlas.h"
#include "shell/links.h"
#include "shell/text_tables.h"
#include "shell/web_mediator.h"

namespace {

// A FIFO at path with a writer that waits for a reader, hands it text and closes, as a process
// feeding the FIFO would. A reader that opens the FIFO and reads to the end gets the text, so
// a loader that does not refuse it is caught loading it rather than waiting forever; one that
// refuses it leaves the writer waiting until this goes.
class FeedingFifo {
 public:
  FeedingFifo(std::string path, std::string text) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
    writer_ = std::thread([this, text = std::move(text)] {
      // A reader that opened and closed at once leaves nobody to write to: an error, not a
      // signal that ends the test.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      const int fd = ::open(path_.c_str(), O_WRONLY);  // waits for a reader
      if (fd < 0) return;
      ::fcntl(fd, F_SETFL, O_NONBLOCK);  // what does not fit is dropped, never waited on
      (void)!::write(fd, text.data(), text.size());
      ::close(fd);
    });
  }
  ~FeedingFifo() {
    // A reader of its own lets the writer's open return if nothing else opened the FIFO.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    writer_.join();
    if (fd >= 0) ::close(fd);
    ::unlink(path_.c_str());
  }

 private:
  std::string path_;
  std::thread writer_;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FifoInPlace, EveryFileTheGameReadsIsRefusedAtOnceWhenItIsAFifo) {
  const std::string root = ::testing::TempDir() + "/fifo_in_place_" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/config");
  std::filesystem::create_directories(root + "/text");
  std::filesystem::create_directories(root + "/ui");
  const std::string content = NIMBET_SOURCE_DIR "/content";
  ASSERT_TRUE(engine::Texture::SavePng(root + "/made.png", 8, 4,
                                       std::vector<std::uint8_t>(8 * 4 * 4, 200)));
  const std::string png = FileText(root + "/made.png");
  std::ofstream(root + "/ui/icons.atlas.json")
      << R"({"texture": "icons.png", "sprites": {"a": [0, 0, 4, 4]}})";
  engine::OwnContext context;  // the loaded files stay the test's own
  engine::Resources::SetRoot(root);
  const char* font_env = std::getenv("NIMBET_FONT");
  const std::optional<std::string> font_before =
      font_env ? std::optional<std::string>(font_env) : std::nullopt;

  struct Case {
    std::string file;            // made a FIFO
    std::string fed;             // what its writer offers
    std::function<bool()> load;  // true when the file's contents were taken
  };
  const Case cases[] = {
      {"config/links.json", FileText(content + "/config/links.json"),
       [] {
         Links::Reset();
         return !Links::Current().maker_apps.empty();
       }},
      {"config/native_setting.json", FileText(content + "/config/native_setting.json"),
       [] { return !WebMediator::LoadSetting().object_name.empty(); }},
      {"text/book.json", FileText(content + "/text/book.json"),
       [] {
         TextTables::ResetForNewProcess();
         return !TextTables::BookTexts().en[0][0].empty();
       }},
      {"picture.png", png,
       [&] { return engine::Texture::LoadPng(root + "/picture.png") != nullptr; }},
      {"ui/icons.png", png,
       [&] { return engine::UIAtlas::Load(root + "/ui/icons.atlas.json") != nullptr; }},
      {"font.ttf", std::string(4096, 'x'),
       [&] {
         ::setenv("NIMBET_FONT", (root + "/font.ttf").c_str(), 1);
         engine::Font::ResetDefault();
         const auto font = engine::Font::Default();
         return font && font->hasJapaneseFace();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = root + "/" + c.file;
    FeedingFifo fifo(path, c.fed);
    engine::LogCapture log;
    EXPECT_FALSE(c.load());
    bool named = false;
    for (const auto& line : log.texts())
      named = named || (line.find(path) != std::string::npos &&
                        line.find("not a regular file") != std::string::npos);
    EXPECT_TRUE(named) << testing::PrintToString(log.texts());
  }
  if (font_before)
    ::setenv("NIMBET_FONT", font_before->c_str(), 1);
  else
    ::unsetenv("NIMBET_FONT");
  std::filesystem::remove_all(root);
}

}  // namespace
