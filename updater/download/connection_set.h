#pragma once
// The live connections and lookups of a job, so that the watchdog or the
// job's end can close them from another thread.

#include <mutex>
#include <vector>

#include "updater/download/closable.h"

class ConnectionSet {
 public:
  // Keeps a member in the set for its own lifetime.
  class Member {
   public:
    Member(ConnectionSet& set, Closable& member);
    ~Member();
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

   private:
    ConnectionSet& set_;
    Closable& member_;
  };

  // Closes the members and every one that joins until Reopen().
  void CloseAll();
  // A new attempt may connect again; no effect after Shutdown().
  void Reopen();
  // CloseAll() for good.
  void Shutdown();
  bool IsShutDown() const;
  // True from CloseAll() or Shutdown() on: a connection that fails now was
  // closed from our side.
  bool IsClosing() const;

 private:
  mutable std::mutex lock_;
  std::vector<Closable*> members_;
  bool closing_ = false;
  bool shutDown_ = false;
};
