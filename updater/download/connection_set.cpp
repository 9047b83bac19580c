/*
 * Keeps a locked list of Closable members. A Member registers in its constructor and leaves in its
 * destructor, and CloseAll and Shutdown close each listed member under the same lock. closing_
 * closes late joiners at once, and shutDown_ keeps closing_ set through Reopen.
 */
#include "updater/download/connection_set.h"

#include <algorithm>

ConnectionSet::Member::Member(ConnectionSet& set, Closable& member) : set_(set), member_(member) {
  std::lock_guard<std::mutex> guard(set_.lock_);
  set_.members_.push_back(&member_);
  // A member that joins after CloseAll or Shutdown is closed at once, still under the lock.
  if (set_.closing_) member_.Close();
}

ConnectionSet::Member::~Member() {
  std::lock_guard<std::mutex> guard(set_.lock_);
  auto& members = set_.members_;
  members.erase(std::remove(members.begin(), members.end(), &member_), members.end());
}

void ConnectionSet::CloseAll() {
  std::lock_guard<std::mutex> guard(lock_);
  closing_ = true;
  for (Closable* member : members_) member->Close();
}

void ConnectionSet::Reopen() {
  std::lock_guard<std::mutex> guard(lock_);
  // After Shutdown, shutDown_ is true, so closing_ stays true.
  closing_ = shutDown_;
}

void ConnectionSet::Shutdown() {
  std::lock_guard<std::mutex> guard(lock_);
  shutDown_ = closing_ = true;
  for (Closable* member : members_) member->Close();
}

bool ConnectionSet::IsShutDown() const {
  std::lock_guard<std::mutex> guard(lock_);
  return shutDown_;
}

bool ConnectionSet::IsClosing() const {
  std::lock_guard<std::mutex> guard(lock_);
  return closing_;
}
