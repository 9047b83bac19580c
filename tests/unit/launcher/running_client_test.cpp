#include "launcher/running_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "running_copy.h"
#include "zip_fixture.h"

namespace launcher {
namespace {

TEST(FindRunningClient, MatchesTheExactProcessNameOnly) {
  EXPECT_FALSE(FindRunningClient(ClientPrompt::Silent));
  unpack_test::ScratchFolder scratch;
  {
    // Folders of their own: names that differ in case are one file name.
    unpack_test::RunningCopy otherCase(scratch.path() / "other" / L"Tavren.exe");
    ASSERT_TRUE(otherCase.started());
    EXPECT_FALSE(FindRunningClient(ClientPrompt::Silent));
  }
  unpack_test::RunningCopy client(scratch.path() / "client" / L"tavren.exe");
  ASSERT_TRUE(client.started());
  EXPECT_TRUE(FindRunningClient(ClientPrompt::Silent));
}

}  // namespace
}  // namespace launcher
