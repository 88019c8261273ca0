#include "shell/notice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/host/social_share.h"
#include "game/data.h"
#include "shell/manager.h"
#include "tests/shell/shell_fixture.h"

namespace shell_test {
namespace {

class NoticeTest : public ShellFixture {
 protected:
  // The manager's screen with a notice, as the main scene gives it one.
  void BuildWithNotice() {
    Build();
    engine::World::BuildScope scope(world);
    engine::GameObject* obj = world.CreateObject("notice");
    engine::GameObject* face = world.CreateObject("face", obj);
    sprite = face->AddComponent<engine::UISprite>();
    face->SetActive(false);
    notice = obj->AddComponent<Notice>();
    notice->face = sprite->SelfRef<engine::UISprite>();
    manager->notice = notice->SelfRef<Notice>();
  }
  bool Up() const { return notice->showing() && sprite->gameObject().activeSelf(); }
  Notice* notice = nullptr;
  engine::UISprite* sprite = nullptr;
};

// The photo's notice comes once the picture went to the gallery, not before, in the player's
// language; it fades and goes, and the next photo takes it down so it is not in the picture.
TEST_F(NoticeTest, APhotoSavedSaysSoOnceTheGalleryHasIt) {
  BuildWithNotice();
  Frame();
  manager->OnClickScreenShot();
  Frame();
  EXPECT_FALSE(Up()) << "the capture is not written yet";
  Frame();
  ASSERT_EQ(Calls("doSaveGallery").size(), 1u);
  EXPECT_TRUE(Up());
  EXPECT_EQ(sprite->spriteName, std::string(Notice::PHOTO_SAVED) + Data::prefix);
  EXPECT_EQ(sprite->alpha(), 1.0f);
  Frames(static_cast<int>(Notice::SECONDS * 60) - 10);
  EXPECT_TRUE(Up());
  EXPECT_LT(sprite->alpha(), 1.0f) << "fading";
  Frames(12);
  EXPECT_FALSE(Up());

  Frames(2);
  manager->OnClickScreenShot();
  Frames(2);
  ASSERT_TRUE(Up());
  manager->OnClickScreenShot();
  EXPECT_FALSE(Up()) << "in the next picture";
}

TEST_F(NoticeTest, AShareMadeSaysSoAndAFailedOneDoesNot) {
  BuildWithNotice();
  Frame();
  manager->OnClickTweet();
  Frames(5);
  ASSERT_EQ(engine::SocialShare::shares().size(), 1u);
  EXPECT_TRUE(Up());
  EXPECT_EQ(sprite->spriteName, std::string(Notice::SHARED) + Data::prefix);
  Frames(static_cast<int>(Notice::SECONDS * 60) + 2);
  ASSERT_FALSE(Up());

  std::filesystem::remove_all(dir / "outbox");
  std::ofstream(dir / "outbox") << "a file where the folder should be";
  manager->OnClickTweet();
  Frames(5);
  EXPECT_FALSE(manager->m_ImageSaving);
  EXPECT_EQ(engine::SocialShare::shares().size(), 1u);
  EXPECT_FALSE(Up());
}

TEST_F(NoticeTest, APhotoNeverWrittenSaysNothing) {
  BuildWithNotice();
  Frame();
  drop_captures = true;
  manager->OnClickScreenShot();
  Frames(5 * 60 + 5);
  EXPECT_TRUE(log.Contains("[GALLERY] Timeover Failed"));
  EXPECT_FALSE(Up());
}

}  // namespace
}  // namespace shell_test
