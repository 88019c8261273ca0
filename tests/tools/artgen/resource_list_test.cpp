/*
 * Feeds small list texts to ParseResourceList: a good text must fill the vector in line order, and
 * a bad one must return false with an error that points at the fault.
 */
#include "tools/artgen/resource_list.h"

#include <gtest/gtest.h>

namespace artgen {
namespace {

TEST(ResourceList, ReadsEveryKindAndSkipsComments) {
  std::vector<ResourceEntry> list;
  std::string error;
  ASSERT_TRUE(
      ParseResourceList("# header\n"
                        "anim   kfpj/Export/assets/g_1_walk_run_kfa  # trailing comment\n"
                        "\n"
                        "absent kfpj/Export/assets/g_4_stay_3_run_kfa\n"
                        "clip se/jump\n"
                        "atlas ui/main\n"
                        "sprite ui/main b_yes_en\n",
                        &list, &error))
      << error;
  // Seven lines go in; the header comment and the blank line give no entry, which leaves five.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].kind, ResourceKind::Anim);
  EXPECT_EQ(list[0].path, "kfpj/Export/assets/g_1_walk_run_kfa");
  EXPECT_EQ(list[0].line, 2);
  EXPECT_EQ(list[1].kind, ResourceKind::Absent);
  EXPECT_EQ(list[2].kind, ResourceKind::Clip);
  EXPECT_EQ(list[3].kind, ResourceKind::Atlas);
  EXPECT_EQ(list[4].kind, ResourceKind::Sprite);
  EXPECT_EQ(list[4].path, "ui/main");
  EXPECT_EQ(list[4].sprite, "b_yes_en");
}

TEST(ResourceList, RefusesMalformedLinesNamingThem) {
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"anim\n", "line 1: \"anim\" needs a path"},
      {"sound se/jump\n", "unknown kind \"sound\""},
      {"sprite ui/main\n", "needs its atlas and its name"},
      {"anim a b\n", "unexpected \"b\""},
      {"clip /etc/passwd\n", "inside the asset root"},
      {"clip se/../../x\n", "inside the asset root"},
      {"anim a\n\nanim a\n", "line 3"},
      {"anim a\nabsent a\n", "listed twice"},
  };
  for (const Case& c : cases) {
    std::vector<ResourceEntry> list;
    std::string error;
    EXPECT_FALSE(ParseResourceList(c.text, &list, &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace artgen
