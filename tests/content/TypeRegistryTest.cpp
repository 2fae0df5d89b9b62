// The registered base chains answer every component lookup on hot paths in
// place of dynamic_cast, so they must say exactly what C++ says: a type
// registered under the wrong base, or without its own type hook, would make
// GetComponent miss components that are there.
#include <gtest/gtest.h>

#include "content/Game.h"
#include "engine/scene/TypeInfo.h"
#include "tests/content/ContentTestWorld.h"

namespace content::test {
namespace {

TEST(TypeRegistry, BaseChainsAgreeWithTheLanguageForEveryRegisteredType) {
  ContentTestWorld w;
  auto all = wr::TypeRegistry::Get().All();
  ASSERT_GT(all.size(), 50u) << "the game's types should all be registered here";
  int checked = 0;
  for (const wr::TypeInfo* made : all) {
    if (!made->create) continue;
    std::unique_ptr<wr::Component> c = made->create();
    ASSERT_NE(c, nullptr) << made->name;
    EXPECT_EQ(c->Type(), made) << made->name << " reports another type: its class lacks WR_COMPONENT";
    for (const wr::TypeInfo* asked : all) {
      ASSERT_TRUE(asked->isInstance) << asked->name;
      EXPECT_EQ(c->Type() && c->Type()->IsA(asked), asked->isInstance(c.get()))
          << made->name << " as " << asked->name << ": the registered base chain is wrong";
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace content::test
