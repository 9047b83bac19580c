/*
 * Checks the per-folder apply lock. ApplyLockName folds case and a trailing separator into one
 * name without backslashes. ApplyLock waits up to the given milliseconds for the lock and reports
 * through held(). The lock is a named Windows mutex, as the second test shows by creating one
 * under ApplyLockName directly.
 */
#include "unpack/apply_lock_win32.h"

#include <gtest/gtest.h>

#include <thread>

#include "zip_fixture.h"

namespace unpack {
namespace {

TEST(ApplyLockName, IsOneNamePerFolderWhateverItsSpelling) {
  EXPECT_EQ(ApplyLockName(L"C:\\Apps\\Tavren"), ApplyLockName(L"c:\\apps\\TAVREN\\"));
  EXPECT_NE(ApplyLockName(L"C:\\Apps\\Tavren"), ApplyLockName(L"C:\\Apps\\Tavren2"));
  EXPECT_EQ(ApplyLockName(L"C:\\Apps\\Tavren").find(L'\\'), std::wstring::npos);
}

TEST(ApplyLock, SecondApplyWaitsWithABoundAndGoesOnOnceTheFirstEnds) {
  unpack_test::ScratchFolder scratch;
  const std::wstring folder = scratch.path().wstring();
  bool taken = false;
  std::thread first([&] {
    ApplyLock lock(folder, 1000);
    taken = lock.held();
    Sleep(1500);
  });
  // The 300 ms head start lets the first thread take the lock. The 200 ms attempt then times out
  // while that thread holds it until about 1500 ms.
  Sleep(300);
  EXPECT_FALSE(ApplyLock(folder + L"\\", 200).held()) << "the first still applies";
  EXPECT_TRUE(ApplyLock(scratch.path().parent_path().wstring(), 0).held()) << "another folder is free";
  // The 10000 ms bound covers the rest of the first thread's 1500 ms hold.
  EXPECT_TRUE(ApplyLock(folder, 10000).held()) << "the first has ended";
  first.join();
  EXPECT_TRUE(taken);
}

TEST(ApplyLock, ApplyThatDiedWithoutReleasingDoesNotBlock) {
  unpack_test::ScratchFolder scratch;
  const std::wstring folder = scratch.path().wstring();
  std::thread crashed([&] {
    // Ends holding the mutex: Windows abandons it.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, ApplyLockName(folder).c_str());
    (void)mutex;
  });
  crashed.join();
  // Waiting on an abandoned mutex still acquires it, so held() is true.
  EXPECT_TRUE(ApplyLock(folder, 1000).held());
}

}  // namespace
}  // namespace unpack
