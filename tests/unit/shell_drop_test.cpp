// Files dragged onto the window: the dropped paths and the events the page sees.
#include <gtest/gtest.h>

#include "shell/drop.hpp"

using ovix::Json;
using namespace ovix::shell;

TEST(ShellDrop, PathsFromUriLists) {
  EXPECT_EQ(paths_from_uri_list("file:///tmp/a%20b.png\r\nfile:///home/u/%C3%A8.pdf\r\n"),
            (std::vector<std::string>{"/tmp/a b.png", "/home/u/\u00e8.pdf"}));
  // Comments, remote addresses and addresses that name no local file are left out.
  EXPECT_EQ(paths_from_uri_list("# comment\r\nhttps://example.org/x.png\r\nfile:///ok\r\nfile://otherhost/x\r\n"),
            std::vector<std::string>{"/ok"});
  // A name that is not UTF-8 could not be handed back by the page.
  EXPECT_EQ(paths_from_uri_list("file:///tmp/%FF.png\r\nfile:///tmp/b\r\n"), std::vector<std::string>{"/tmp/b"});
  EXPECT_TRUE(paths_from_uri_list("").empty());
}

TEST(ShellDrop, EnterOverDrop) {
  DragSession drag;
  auto step = drag.motion(10, 20);
  EXPECT_TRUE(step.need_paths);
  EXPECT_FALSE(step.event);
  EXPECT_FALSE(drag.motion(11, 21).event) << "no drag-over before the page saw drag-enter";

  auto enter = drag.paths_arrived({"/a", "/b"});
  ASSERT_TRUE(enter);
  EXPECT_EQ(enter->name, "ovix://drag-enter");
  EXPECT_EQ(enter->payload, Json::parse(R"({"paths":["/a","/b"],"position":{"x":11.0,"y":21.0}})"));

  auto over = drag.motion(30, 40);
  ASSERT_TRUE(over.event);
  EXPECT_FALSE(over.need_paths);
  EXPECT_EQ(over.event->name, "ovix://drag-over");
  EXPECT_EQ(over.event->payload, Json::parse(R"({"position":{"x":30.0,"y":40.0}})"));

  // The toolkit reports a leave just before the drop; it does not count once the drop came.
  EXPECT_TRUE(drag.drop(31, 41).need_paths);
  EXPECT_FALSE(drag.left());
  auto dropped = drag.paths_arrived({"/a", "/b"});
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->name, "ovix://drag-drop");
  EXPECT_EQ(dropped->payload, Json::parse(R"({"paths":["/a","/b"],"position":{"x":31.0,"y":41.0}})"));
  EXPECT_FALSE(drag.active());
  EXPECT_FALSE(drag.paths_arrived({"/late"})) << "a late answer after the drop is ignored";
}

TEST(ShellDrop, LeaveWithoutDrop) {
  DragSession drag;
  drag.motion(1, 1);
  drag.paths_arrived({"/a"});
  auto leave = drag.left();
  ASSERT_TRUE(leave);
  EXPECT_EQ(leave->name, "ovix://drag-leave");
  EXPECT_TRUE(leave->payload.is_null());
  EXPECT_FALSE(drag.active());

  // Left before the paths arrived: the page saw nothing, so it hears nothing.
  drag.motion(1, 1);
  EXPECT_FALSE(drag.left());
  EXPECT_FALSE(drag.paths_arrived({"/a"}));
  // The next drag starts afresh.
  EXPECT_TRUE(drag.motion(2, 2).need_paths);
}
