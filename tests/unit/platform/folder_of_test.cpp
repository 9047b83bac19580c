/*
 * Checks that FolderOf keeps the text through the last backslash and gives an empty string when
 * there is none; forward slashes do not count.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/folder_of.h"

namespace {

TEST(FolderOf, TextUpToTheLastBackslash) {
  EXPECT_EQ(platform::FolderOf(L"D:\\Apps\\Client\\temp\\Updater.exe"), L"D:\\Apps\\Client\\temp\\");
  EXPECT_EQ(platform::FolderOf(L"D:\\Updater.exe"), L"D:\\");
  EXPECT_EQ(platform::FolderOf(L"Updater.exe"), L"");
  EXPECT_EQ(platform::FolderOf(L"D:/Apps/Updater.exe"), L"");
}

}  // namespace
